/*
 * Hands out one shared copy of InitialBoard, made on first call.
 */
#include "chess/initial_board.h"

const Board& initialBoard() {
    static const Board initial;
    return initial;
}
