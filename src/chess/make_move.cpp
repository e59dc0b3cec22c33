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

static void applyMove(Board& b, const Move& m, CheckStatus after) {
    const ColorType c = b.sideToMove;
    const ColorType o = oppositeColor(c);
    if (b.enPassantSquare[o] != InvalidSquare)
        b.hashCode ^= EnPassantKeys[b.enPassantSquare[o]] ^ EnPassantKeys[0];
    b.enPassantSquare[c] = InvalidSquare;

    if (m.moveType == KCastle || m.moveType == QCastle) {
        const bool kingSide = m.moveType == KCastle;
        const CastlingSquares& cs = castlingSquares(c, kingSide);
        movePiece(b, cs.kingFrom, cs.kingTo);
        movePiece(b, cs.rookFrom, cs.rookTo);
        setCastleStatus(b, c, kingSide ? CastledKSide : CastledQSide);
    } else {
        if (m.capturedPiece != Empty) {
            // The pawn taken en passant stands where it arrived, beside the capturing pawn.
            const Square taken = m.moveType == EnPassant ? b.enPassantSquare[o] : m.to;
            if (m.capturedPiece == Rook) updateCastleStatus(b, o, taken);
            removePiece(b, taken);
        }
        if (m.moveType == Promotion) {
            removePiece(b, m.from);
            putPiece(b, m.to, makePiece(static_cast<PieceType>(m.promotion), c));
        } else {
            movePiece(b, m.from, m.to);
        }
        switch (m.movedPiece) {
            case Pawn:
                if (std::abs(m.to - m.from) == 16) {
                    b.hashCode ^= EnPassantKeys[0] ^ EnPassantKeys[m.to];
                    b.enPassantSquare[c] = m.to;
                }
                break;
            case Rook:
                updateCastleStatus(b, c, m.from);
                break;
            case King:
                if (b.castleStatus[c] != CastledKSide && b.castleStatus[c] != CastledQSide)
                    setCastleStatus(b, c, CantCastle);
                break;
            default:
                break;
        }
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
