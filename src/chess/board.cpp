/*
 * Construction and reset copy the ready-made InitialBoard; rebuild delegates to
 * rebuildFromContents.
 */
#include "chess/board.h"

#include "chess/initial_board.h"
#include "chess/placement.h"

Board::Board() : Board(InitialBoard) {}

void Board::reset() { *this = InitialBoard; }

void Board::rebuild() { rebuildFromContents(*this); }
