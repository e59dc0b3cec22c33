#include "chess/make_move.h"

#include <cstdlib>

#include "chess/castling.h"
#include "chess/keys.h"
#include "chess/placement.h"

static const HashCode* castleKeys(ColorType c) {
    return c == White ? WhiteCastleKeys : BlackCastleKeys;
}

static void setCastleStatus(Board& b, ColorType c, CastleStatus next) {
    const HashCode* keys = castleKeys(c);
    b.hashCode ^= keys[b.castleStatus[c]] ^ keys[next];
    b.castleStatus[c] = next;
}

void updateCastleStatus(Board& b, ColorType colour, Square sq) {
    const CastleStatus s = b.castleStatus[colour];
    if (s == CastledKSide || s == CastledQSide) return;
    // A rook elsewhere on an edge file is not the rook that castles, so only corners count.
    CastleStatus next;
    if (sq == castlingSquares(colour, false).rookFrom)
        next = s == CanCastleBoth ? CanCastleKSide : s == CanCastleQSide ? CantCastle : s;
    else if (sq == castlingSquares(colour, true).rookFrom)
        next = s == CanCastleBoth ? CanCastleQSide : s == CanCastleKSide ? CantCastle : s;
    else
        return;
    setCastleStatus(b, colour, next);
}

// Whether a move can still change a castling state: once both sides have castled or lost the
// right, no move changes either, and the rest of a game skips the look at rooks and kings.
static bool castlingOpen(const Board& b) {
    return b.castleStatus[White] <= CanCastleQSide || b.castleStatus[Black] <= CanCastleQSide;
}

// The castling states after a move other than castling: a rook taken on its corner, a rook
// leaving its corner, a king moving.
static void updateCastlingAfter(Board& b, const Move& m, ColorType c) {
    if (m.capturedPiece == Rook) updateCastleStatus(b, oppositeColor(c), m.to);
    if (m.movedPiece == Rook) {
        updateCastleStatus(b, c, m.from);
    } else if (m.movedPiece == King && b.castleStatus[c] != CastledKSide &&
               b.castleStatus[c] != CastledQSide) {
        setCastleStatus(b, c, CantCastle);
    }
}

// Castling, promotions and en passant captures: the rare moves, kept out of the common path so
// that it needs few registers.
[[gnu::noinline]] static void applySpecialMove(Board& b, const Move& m, Square passed) {
    const ColorType c = b.sideToMove;
    if (m.moveType == KCastle || m.moveType == QCastle) {
        const bool kingSide = m.moveType == KCastle;
        const CastlingSquares& cs = castlingSquares(c, kingSide);
        movePiece(b, cs.kingFrom, cs.kingTo);
        movePiece(b, cs.rookFrom, cs.rookTo);
        setCastleStatus(b, c, kingSide ? CastledKSide : CastledQSide);
        return;
    }
    if (m.moveType == EnPassant) {
        // The pawn taken stands where it arrived, beside the capturing pawn.
        removePiece(b, passed);
        movePiece(b, m.from, m.to);
        return;
    }
    if (m.capturedPiece != Empty) removePiece(b, m.to);
    removePiece(b, m.from);
    putPiece(b, m.to, makePiece(static_cast<PieceType>(m.promotion), c));
    if (castlingOpen(b)) updateCastlingAfter(b, m, c);
}

static void applyMove(Board& b, const Move& m, CheckStatus after) {
    const ColorType c = b.sideToMove;
    const ColorType o = oppositeColor(c);
    // The key of the opponent's en passant square gives way to the key of none (which is the same
    // key when there was none): a table read instead of a branch.
    const Square passed = b.enPassantSquare[o];
    b.hashCode ^= EnPassantKeys[passed == InvalidSquare ? 0 : passed] ^ EnPassantKeys[0];
    b.enPassantSquare[c] = InvalidSquare;

    if (m.moveType == Normal) {
        // The fields read once: the move's bytes could be any of the board's, and would be read
        // again after every store to it.
        const Square from = m.from;
        const Square to = m.to;
        const bool pawnMove = m.movedPiece == Pawn;
        if (m.capturedPiece != Empty) removePiece(b, to);
        movePiece(b, from, to);
        if (pawnMove && std::abs(to - from) == 16) {
            b.hashCode ^= EnPassantKeys[0] ^ EnPassantKeys[to];
            b.enPassantSquare[c] = to;
        }
        if (castlingOpen(b)) updateCastlingAfter(b, m, c);
    } else {
        applySpecialMove(b, m, passed);
    }

    b.enPassantSquare[o] = InvalidSquare;
    b.hashCode = b.hashCode.withSideToMove(c == White);
    b.sideToMove = o;
    b.cachedCheckStatus = after;
}

void doMove(Board& board, const Move& move) { applyMove(board, move, CheckNotComputed); }

void doMove(Board& board, const Move& move, bool givesCheck) {
    applyMove(board, move, givesCheck ? InCheck : NotInCheck);
}
