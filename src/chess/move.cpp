/*
 * Builds a move from the kinds standing on its two squares, then settles its type from geometry
 * alone: the rank reached, the files crossed and the king's stride.
 */
#include "chess/move.h"

#include <cstdlib>

#include "chess/board.h"

Move createMove(const Board& board, Square from, Square to, int promotion) {
    if (from == InvalidSquare) return NullMove;
    Move m{static_cast<uint8_t>(from),
           static_cast<uint8_t>(to),
           static_cast<uint8_t>(promotion),
           static_cast<uint8_t>(typeOf(board.contents[from])),
           static_cast<uint8_t>(typeOf(board.contents[to])),
           Normal,
           0,
           0};
    if (m.movedPiece == Pawn) {
        if (rankFor(to, board.sideToMove) == 8) {
            m.moveType = Promotion;
        } else if (board.contents[to] == 0 && FileOf[to] != FileOf[from]) {
            // A pawn changing file onto an empty square leaves contents[to] empty, so the pawn
            // taken is recorded by hand.
            m.moveType = EnPassant;
            m.capturedPiece = Pawn;
        }
    } else if (m.movedPiece == King && std::abs(from - to) == 2) {
        m.moveType = to < from ? QCastle : KCastle;
    }
    return m;
}
