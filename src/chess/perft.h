#pragma once

#include <cstdint>

#include "chess/board.h"

// The number of legal move sequences of the given depth from the board's position: every move the
// generator lists and isLegal accepts, each promotion piece counted through its own list entry.
uint64_t perft(Board& board, int depth);
