#pragma once

#include <cstdint>

#include "chess/board.h"
#include "chess/types.h"

// How a move is carried out.
enum MoveType : int { Normal = 0, KCastle, QCastle, EnPassant, Promotion };

// One move as eight one-byte fields, least significant first. The first word (from, to,
// promotion, movedPiece) identifies the move; the second word follows from the position.
struct Move {
    uint8_t from;
    uint8_t to;
    uint8_t promotion;
    uint8_t movedPiece;
    uint8_t capturedPiece;
    uint8_t moveType;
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
constexpr Move NullMove = {127, 127, 7, 0, 0, 0, 0, 0};

// The move of a piece of kind `moved` from `from` to `to`, where a piece of kind `taken` (Empty for
// none) stands, for a caller that knows the move to be no castling and no en passant capture:
// only a pawn's arrival on the last rank, for the board's side to move, sets its type.
[[gnu::always_inline]] inline Move createPlainMove(const Board& board, Square from, Square to,
                                                   int promotion, PieceType moved,
                                                   PieceType taken) {
    const bool promotes = moved == Pawn && rankFor(to, board.sideToMove) == 8;
    return Move{static_cast<uint8_t>(from),
                static_cast<uint8_t>(to),
                static_cast<uint8_t>(promotion),
                static_cast<uint8_t>(moved),
                static_cast<uint8_t>(taken),
                static_cast<uint8_t>(promotes ? Promotion : Normal),
                0,
                0};
}

// The same for any move, castling and en passant included: createMove for a caller that knows
// the kinds on both squares, so that the classification need not wait for the board's squares.
[[gnu::always_inline]] inline Move createMove(const Board& board, Square from, Square to,
                                              int promotion, PieceType moved, PieceType taken) {
    Move m = createPlainMove(board, from, to, promotion, moved, taken);
    if (moved == Pawn) {
        if (m.moveType != Promotion && taken == Empty && FileOf[to] != FileOf[from]) {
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
                                              int promotion) {
    if (from == InvalidSquare) return NullMove;
    return createMove(board, from, to, promotion, typeOf(board.contents[from]),
                      typeOf(board.contents[to]));
}
