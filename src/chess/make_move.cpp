#include "chess/make_move.h"

#include "chess/geometry.h"
#include "chess/keys.h"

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
    const Square queenCorner = colour == White ? 56 : 0;
    const Square kingCorner = colour == White ? 63 : 7;
    CastleStatus next = s;
    if (sq == queenCorner) {
        if (s == CanCastleBoth)
            next = CanCastleKSide;
        else if (s == CanCastleQSide)
            next = CantCastle;
    } else if (sq == kingCorner) {
        if (s == CanCastleBoth)
            next = CanCastleQSide;
        else if (s == CanCastleKSide)
            next = CantCastle;
    } else {
        return;
    }
    setCastleStatus(b, colour, next);
}

static inline void addOccupancy(Board& b, const MaskRecord& m) {
    b.occupied90 |= m.mask90;
    b.occupiedA1H8 |= m.maskA1H8;
    b.occupiedA8H1 |= m.maskA8H1;
}

static inline void removeOccupancy(Board& b, const MaskRecord& m) {
    b.occupied90 &= m.clearMask90;
    b.occupiedA1H8 &= m.clearMaskA1H8;
    b.occupiedA8H1 &= m.clearMaskA8H1;
}

void doMove(Board& b, const Move& move) {
    const ColorType c = b.sideToMove;
    const ColorType o = oppositeColor(c);
    const Square from = move.from;
    const Square to = move.to;
    const Piece P = makePiece(static_cast<PieceType>(move.movedPiece), c);

    b.cachedCheckStatus = CheckNotComputed;
    if (b.enPassantSquare[o] != InvalidSquare)
        b.hashCode ^= EnPassantKeys[b.enPassantSquare[o]] ^ EnPassantKeys[0];
    b.enPassantSquare[c] = InvalidSquare;

    if (move.moveType == KCastle || move.moveType == QCastle) {
        const Square k = b.kingSquare[c];
        const bool kside = move.moveType == KCastle;
        const Square rookFrom = kside ? k + 3 : k - 4;
        const Square rookTo = kside ? k + 1 : k - 1;
        const Square kingTo = kside ? k + 2 : k - 2;
        const Piece R = makePiece(Rook, c);
        const Piece K = makePiece(King, c);
        b.hashCode ^=
            PieceKeys[rookFrom][R] ^ PieceKeys[k][K] ^ PieceKeys[rookTo][R] ^ PieceKeys[kingTo][K];
        setCastleStatus(b, c, kside ? CastledKSide : CastledQSide);
        b.kingSquare[c] = kingTo;
        b.contents[rookFrom] = 0;
        b.contents[k] = 0;
        b.contents[rookTo] = R;
        b.contents[kingTo] = K;
        const MaskRecord& mk = MaskRecords[k];
        const MaskRecord& mkt = MaskRecords[kingTo];
        const MaskRecord& mrf = MaskRecords[rookFrom];
        const MaskRecord& mrt = MaskRecords[rookTo];
        b.kings[c] = (b.kings[c] & mk.clearMask) | mkt.mask;
        b.rookMovers[c] = (b.rookMovers[c] & mrf.clearMask) | mrt.mask;
        b.occupied[c] = (b.occupied[c] & mk.clearMask & mrf.clearMask) | mkt.mask | mrt.mask;
        removeOccupancy(b, mk);
        removeOccupancy(b, mrf);
        addOccupancy(b, mkt);
        addOccupancy(b, mrt);
    } else {
        const MaskRecord& mf = MaskRecords[from];
        const MaskRecord& mt = MaskRecords[to];
        const Bitboard toggle = mf.mask | mt.mask;
        switch (move.movedPiece) {
            case Pawn:
                if (move.moveType == Promotion) {
                    const Piece Q = makePiece(static_cast<PieceType>(move.promotion), c);
                    b.hashCode ^= PieceKeys[from][P] ^ PieceKeys[to][Q];
                    b.contents[to] = Q;
                    switch (move.promotion) {
                        case Knight:
                            b.knights[c] |= mt.mask;
                            break;
                        case Bishop:
                            b.bishopMovers[c] |= mt.mask;
                            break;
                        case Rook:
                            b.rookMovers[c] |= mt.mask;
                            break;
                        default:
                            b.rookMovers[c] |= mt.mask;
                            b.bishopMovers[c] |= mt.mask;
                            break;
                    }
                } else {
                    b.hashCode ^= PieceKeys[from][P] ^ PieceKeys[to][P];
                    b.contents[to] = P;
                    if (move.moveType != EnPassant && (from - to == 16 || to - from == 16)) {
                        b.hashCode ^= EnPassantKeys[0] ^ EnPassantKeys[to];
                        b.enPassantSquare[c] = to;
                    }
                    b.pawns[c] |= mt.mask;
                }
                b.pawns[c] &= mf.clearMask;
                break;
            case Knight:
                b.hashCode ^= PieceKeys[from][P] ^ PieceKeys[to][P];
                b.contents[to] = P;
                b.knights[c] ^= toggle;
                break;
            case Bishop:
                b.hashCode ^= PieceKeys[from][P] ^ PieceKeys[to][P];
                b.contents[to] = P;
                b.bishopMovers[c] ^= toggle;
                break;
            case Rook:
                b.hashCode ^= PieceKeys[from][P] ^ PieceKeys[to][P];
                b.contents[to] = P;
                b.rookMovers[c] ^= toggle;
                updateCastleStatus(b, c, from);
                break;
            case Queen:
                b.hashCode ^= PieceKeys[from][P] ^ PieceKeys[to][P];
                b.contents[to] = P;
                b.rookMovers[c] ^= toggle;
                b.bishopMovers[c] ^= toggle;
                break;
            default:  // King
                b.hashCode ^= PieceKeys[from][P] ^ PieceKeys[to][P];
                b.contents[to] = P;
                b.kingSquare[c] = to;
                if (b.castleStatus[c] != CastledKSide && b.castleStatus[c] != CastledQSide)
                    setCastleStatus(b, c, CantCastle);
                b.kings[c] ^= toggle;
                break;
        }
        b.contents[from] = 0;

        if (move.capturedPiece != Empty) {
            const Square cs = move.moveType == EnPassant ? b.enPassantSquare[o] : to;
            const MaskRecord& mc = MaskRecords[cs];
            const Piece X = makePiece(static_cast<PieceType>(move.capturedPiece), o);
            b.occupied[o] &= mc.clearMask;
            b.hashCode ^= PieceKeys[cs][X];
            switch (move.capturedPiece) {
                case Pawn:
                    b.pawns[o] &= mc.clearMask;
                    if (move.moveType == EnPassant) {
                        b.contents[cs] = 0;
                        removeOccupancy(b, mc);
                    }
                    break;
                case Knight:
                    b.knights[o] &= mc.clearMask;
                    break;
                case Bishop:
                    b.bishopMovers[o] &= mc.clearMask;
                    break;
                case Rook:
                    updateCastleStatus(b, o, to);
                    b.rookMovers[o] &= mc.clearMask;
                    break;
                case Queen:
                    b.rookMovers[o] &= mc.clearMask;
                    b.bishopMovers[o] &= mc.clearMask;
                    break;
                default:
                    break;
            }
        }
        b.occupied[c] = (b.occupied[c] & mf.clearMask) | mt.mask;
        removeOccupancy(b, mf);
        addOccupancy(b, mt);
    }

    b.enPassantSquare[o] = InvalidSquare;
    b.hashCode.lo = (b.hashCode.lo & ~1u) | (c == White ? 1u : 0u);
    b.allOccupied = b.occupied[White] | b.occupied[Black];
    b.sideToMove = o;
}
