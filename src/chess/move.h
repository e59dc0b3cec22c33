#pragma once

#include <cstdint>

#include "chess/board.h"
#include "chess/squares.h"
#include "chess/types.h"

// How a move is carried out.
enum MoveType : uint8_t { Normal = 0, KCastle, QCastle, EnPassant, Promotion };

// One move as eight one-byte fields, least significant first. The first word (from, to,
// promotion, movedPiece) identifies the move; the second word follows from the position.
struct Move {
    Square from;
    Square to;
    PieceType promotion;  // InvalidPiece when the move is no promotion
    PieceType movedPiece;
    PieceType capturedPiece;  // Empty for none; Pawn for an en passant capture
    MoveType moveType;
    uint8_t reserved6;
    uint8_t reserved7;

    constexpr uint32_t firstWord() const {
        return uint32_t{from} | uint32_t{to} << 8 | uint32_t{promotion} << 16 |
               uint32_t{movedPiece} << 24;
    }
    constexpr uint32_t secondWord() const {
        return uint32_t{capturedPiece} | uint32_t{moveType} << 8 | uint32_t{reserved6} << 16 |
               uint32_t{reserved7} << 24;
    }
    constexpr bool operator==(const Move&) const = default;
};

// "No move": the failure answer of every operation that returns a move.
constexpr Move NullMove = {InvalidSquare, InvalidSquare, InvalidPiece, Empty, Empty, Normal, 0, 0};

// Whether a pawn of side moving to `to` promotes there.
constexpr bool promotesOn(ColorType side, Square to) { return relativeRank(side, to) == LastRank; }

// The move of a piece of kind `moved` from `from` to `to`, where a piece of kind `taken` (Empty for
// none) stands, for a caller that knows the move to be no castling and no en passant capture:
// only a pawn's arrival on the last rank, for the board's side to move, sets its type.
[[gnu::always_inline]] inline Move createPlainMove(const Board& board, Square from, Square to,
                                                   PieceType promotion, PieceType moved,
                                                   PieceType taken) {
    const bool promotes = moved == Pawn && promotesOn(board.sideToMove, to);
    return Move{from, to, promotion, moved, taken, promotes ? Promotion : Normal, 0, 0};
}

// The same for any move, castling and en passant included: createMove for a caller that knows
// the kinds on both squares, so that the classification need not wait for the board's squares.
[[gnu::always_inline]] inline Move createMove(const Board& board, Square from, Square to,
                                              PieceType promotion, PieceType moved,
                                              PieceType taken) {
    Move m = createPlainMove(board, from, to, promotion, moved, taken);
    if (moved == Pawn) {
        if (m.moveType != Promotion && taken == Empty && fileOf(to) != fileOf(from)) {
            m.moveType = EnPassant;
            m.capturedPiece = Pawn;
        }
    } else if (moved == King && (from - to == 2 || to - from == 2)) {
        m.moveType = to < from ? QCastle : KCastle;
    }
    return m;
}

// Builds and classifies the move of the piece on from to to in this position; checks no legality.
// Inline: the SAN reader builds one for every move it reads.
[[gnu::always_inline]] inline Move createMove(const Board& board, Square from, Square to,
                                              PieceType promotion) {
    if (from == InvalidSquare) return NullMove;
    return createMove(board, from, to, promotion, typeOf(board.contents[from]),
                      typeOf(board.contents[to]));
}
