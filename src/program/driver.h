#pragma once

#include <cstdint>
#include <cstdio>

#include "input/byte_source.h"
#include "program/settings.h"

// Walks every game of the input in order, on the calling thread. totalBytes, the input's size when
// known, is for the status line. Returns the exit status: 0, or 1 when reading or writing failed
// or memory ran out.
int readGames(ByteSource& source, const Settings& settings, FILE* out, FILE* err,
              std::uint64_t totalBytes = 0);

// One run of the program for a command line (argv[0] is the program). All state of the run lives
// inside the call, so it can run many times in one process. Returns the exit status.
int runGamesift(int argc, const char* const* argv, FILE* out, FILE* err);
