#pragma once

#include <cstdio>

#include "bookgen/settings.h"
#include "pgn/input_stream.h"

// readGames on several threads, with the same lines on both streams in the same order and the
// same exit status: the calling thread reads the games ahead, as if every move were legal,
// `workers` threads replay them, and one thread decides and writes them in file order. When a
// replay finds that a game ended earlier than it was read (a move that cannot be played) and the
// rest of that reading could have read the next game differently, the games read after it are
// dropped and reading starts again where the game really ended. The input must be able to rewind
// (a file or memory).
int readGamesInParallel(PgnInput& input, const Settings& settings, FILE* out, FILE* err,
                        int workers);
