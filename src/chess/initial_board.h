#pragma once

#include "chess/board.h"

// The initial position, built once (the geometry tables must exist by the first call). Copying it
// gives the same board as constructing or resetting one, without recomputing the derived fields.
const Board& initialBoard();
