#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "input/byte_source.h"
#include "program/reading_size.h"
#include "program/settings.h"

// ParallelPlan: how a parallel reading is set up.
struct ParallelPlan {
    int workers = 2;  // threads that read the chunks' games ahead of the writer
    std::size_t chunkSize = ReadingChunkSize;
    std::uint64_t totalBytes = 0;  // the input's size when known, for the status line
    // The input, read into the chunks on a thread of its own (see fillChunks).
    ByteSource* source = nullptr;
    // How many threads may be made (the filler's and the workers'), -1 for as many as the system
    // gives: a test's stand-in for a system that refuses threads.
    int threadLimit = -1;
};

// Reads the games of plan.source and writes what the reading in order would write: the same
// lines on both streams, in the same order, and the same exit status. The input is read in chunks;
// workers read each chunk's games, from a guessed game start, with the one game reader; the
// calling thread takes the games in file order, and takes a worker's game only when it is provably
// the game the reading in order would read next (its reading starts at the same "[" with nothing
// read in between); elsewhere it reads in order itself, straight from the source once it catches
// up with the filler on a stretch longer than a chunk. What the workers read of a chunk goes as the
// writer passes it, so memory stays that of the chunks held on any input. Threads that cannot be
// made are done without, down to none; under a limit on memory, the workers and chunks that fit
// (see sizeReading). Nothing (no value) when the reading could not start at all: nothing of the
// input was read, and the caller reads it in order.
std::optional<int> readGamesInParallel(const Settings& settings, FILE* out, FILE* err,
                                       const ParallelPlan& plan);
