/*
 * Computes Polyglot book keys and move codes from a Board. A position's key is an XOR of table
 * numbers, split in two: the pieces part, which can be carried from move to move by XORing in
 * polyglotPiecesChange, and the state part (castling rights, en passant, side to move), which is
 * worked out afresh from the board. The change and the move code both read the board as it stands
 * before the move is made.
 */
#include "chess/polyglot_key.h"

#include "chess/castling.h"
#include "chess/polyglot_random.h"
#include "chess/squares.h"

namespace {

constexpr int CastlingNumbers = 768;  // White king side, White queen side, Black's two
constexpr int EnPassantNumbers = 772;
constexpr int WhiteToMoveNumber = 780;

// Squares here count from A8, so the index is built from rank and file instead of sq itself. Kinds
// 0 to 11 take 64 numbers each, which ends at 767, just below CastlingNumbers. The piece must not
// be NoPiece.
std::uint64_t pieceNumber(Piece piece, Square sq) {
    // Black pawn 0, white pawn 1, black knight 2 ... white king 11.
    const int kind = 2 * (typeOf(piece) - Pawn) + (colorOf(piece) == White ? 1 : 0);
    return PolyglotRandom[64 * kind + 8 * rankOf(sq) + fileOf(sq)];
}

bool holdsPawnOf(const Board& board, Square sq, ColorType side) {
    return board.contents[sq] == makePiece(Pawn, side);
}

}  // namespace

std::uint64_t polyglotPiecesKey(const Board& board) {
    std::uint64_t key = 0;
    for (int i = 0; i < 64; ++i) {
        const auto sq = static_cast<Square>(i);
        if (board.contents[sq] != NoPiece) key ^= pieceNumber(board.contents[sq], sq);
    }
    return key;
}

std::uint64_t polyglotStateKey(const Board& board) {
    std::uint64_t key = 0;
    for (const ColorType side : {White, Black}) {
        const int first = CastlingNumbers + (side == White ? 0 : 2);
        if (castlingRight(board.castleStatus[side], true)) key ^= PolyglotRandom[first];
        if (castlingRight(board.castleStatus[side], false)) key ^= PolyglotRandom[first + 1];
    }
    const ColorType mover = board.sideToMove;
    // The square of the pawn the other side has just advanced two squares; the pin does not count.
    const Square advanced = board.enPassantSquare[oppositeColor(mover)];
    // The en passant number counts only when a pawn of the mover stands beside the advanced pawn.
    // The file tests keep the neighbour on the same rank: one less than an a-file square is the
    // h-file of another rank. An advance on file 4 uses number 776.
    if (advanced != InvalidSquare) {
        const bool left =
            fileOf(advanced) > 0 && holdsPawnOf(board, static_cast<Square>(advanced - 1), mover);
        const bool right =
            fileOf(advanced) < 7 && holdsPawnOf(board, static_cast<Square>(advanced + 1), mover);
        if (left || right) key ^= PolyglotRandom[EnPassantNumbers + fileOf(advanced)];
    }
    if (mover == White) key ^= PolyglotRandom[WhiteToMoveNumber];
    return key;
}

std::uint64_t polyglotPiecesChange(const Board& board, const Move& move) {
    const ColorType mover = board.sideToMove;
    const auto from = static_cast<Square>(move.from);
    const auto to = static_cast<Square>(move.to);
    const Piece moved = board.contents[from];
    switch (move.moveType) {
        case KCastle:
        case QCastle: {
            const CastlingSquares& cs = castlingSquares(mover, move.moveType == KCastle);
            const Piece rook = makePiece(Rook, mover);
            return pieceNumber(moved, cs.kingFrom) ^ pieceNumber(moved, cs.kingTo) ^
                   pieceNumber(rook, cs.rookFrom) ^ pieceNumber(rook, cs.rookTo);
        }
        // The pawn taken does not stand on to, so the default case would miss it.
        case EnPassant: {
            const Square taken = board.enPassantSquare[oppositeColor(mover)];
            return pieceNumber(moved, from) ^ pieceNumber(moved, to) ^
                   pieceNumber(board.contents[taken], taken);
        }
        default: {
            const Piece arriving = move.moveType == Promotion
                                       ? makePiece(static_cast<PieceType>(move.promotion), mover)
                                       : moved;
            // On a promotion the pawn's number goes out at from and the new piece's comes in at
            // to.
            std::uint64_t change = pieceNumber(moved, from) ^ pieceNumber(arriving, to);
            if (board.contents[to] != NoPiece) change ^= pieceNumber(board.contents[to], to);
            return change;
        }
    }
}

std::uint16_t polyglotMoveCode(const Board& board, const Move& move) {
    const auto from = static_cast<Square>(move.from);
    auto to = static_cast<Square>(move.to);
    int promotion = 0;
    if (move.moveType == KCastle || move.moveType == QCastle) {
        // Polyglot writes castling as the king moving onto its own rook's square.
        to = castlingSquares(board.sideToMove, move.moveType == KCastle).rookFrom;
    } else if (move.moveType == Promotion) {
        promotion = move.promotion - Pawn;  // knight 1, bishop 2, rook 3, queen 4
    }
    return static_cast<std::uint16_t>(fileOf(to) | rankOf(to) << 3 | fileOf(from) << 6 |
                                      rankOf(from) << 9 | promotion << 12);
}
