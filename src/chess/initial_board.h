#pragma once

#include "chess/board.h"
#include "chess/placement.h"

// The initial position, built by the compiler. Constructing or resetting a board copies it.
inline constexpr Board InitialBoard = [] {
    Board b(EmptyBoard);
    for (ColorType side : {Black, White})
        for (int file = 0; file < 8; ++file) {
            // Each side's pieces on the first rank it sees, its pawns on the second.
            const Square back = relativeSquare(side, squareAt(file, 0));
            b.contents[back] = makePiece(BackRank[file], side);
            b.contents[relativeSquare(side, squareAt(file, PawnStartRank))] = makePiece(Pawn, side);
        }
    b.sideToMove = White;
    b.castleStatus[Black] = b.castleStatus[White] = CanCastleBoth;
    rebuildFromContents(b);
    return b;
}();
