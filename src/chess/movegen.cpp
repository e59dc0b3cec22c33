#include "chess/movegen.h"

#include "chess/castling.h"
#include "chess/geometry.h"
#include "chess/pawn_moves.h"
#include "chess/pins.h"
#include "chess/slider_attacks.h"
#include "chess/square_lists.h"
#include "chess/squares.h"

static int slotTargets(const Board& b, const SquareSlot& slot, ColorType c, Square* out, int n) {
    for (int i = 0; i < 8 && slot[i] != EndOfList; ++i) {
        const Square t = slot[i];
        if (b.contents[t] == NoPiece || colorOf(b.contents[t]) != c) out[n++] = t;
    }
    return n;
}

static int rayTargets(const Board& b, const std::array<SquareSlot, 4>& rays, ColorType c,
                      Square* out, int n) {
    for (const SquareSlot& ray : rays) {
        for (int i = 0; i < 8 && ray[i] != EndOfList; ++i) {
            const Square t = ray[i];
            if (b.contents[t] == NoPiece) {
                out[n++] = t;
                continue;
            }
            if (colorOf(b.contents[t]) != c) out[n++] = t;
            break;
        }
    }
    return n;
}

// The squares of a set in increasing order.
static int listSquares(Bitboard squares, Square* out, int n) {
    for (Square s = squares.popFirst(); s != InvalidSquare; s = squares.popFirst()) out[n++] = s;
    return n;
}

// The squares of a set in decreasing order.
static int listSquaresDown(Bitboard squares, Square* out, int n) {
    for (Square s = squares.popLast(); s != InvalidSquare; s = squares.popLast()) out[n++] = s;
    return n;
}

int pieceTargets(const Board& b, Square sq, Square* out) {
    const Piece p = b.contents[sq];
    const ColorType c = colorOf(p);
    const ColorType o = oppositeColor(c);
    int n = 0;
    switch (typeOf(p)) {
        case Pawn: {
            // The advance of one square, then that of two, then the captures towards the a-file
            // and the h-file (in increasing square order for either side), then en passant.
            Bitboard advances = pawnAdvances(b, c, sq);
            n = c == White ? listSquaresDown(advances, out, n) : listSquares(advances, out, n);
            n = listSquares(PawnAttacks[c][sq] & b.occupied[o], out, n);
            n = listSquares(PawnAttacks[c][sq] & enPassantTarget(b, c), out, n);
            break;
        }
        case Knight:
            n = slotTargets(b, KnightTargets[sq], c, out, n);
            break;
        case Bishop:
        case Rook:
        case Queen:
            // A queen's diagonals first, then its ranks and files.
            if (typeOf(p) != Rook) n = rayTargets(b, DiagonalRays[sq], c, out, n);
            if (typeOf(p) != Bishop) n = rayTargets(b, StraightRays[sq], c, out, n);
            break;
        case King: {
            const Bitboard nearEnemyKing = KingAttacks[b.kingSquare[o]];
            const SquareSlot& slot = KingTargets[sq];
            for (int i = 0; i < 8 && slot[i] != EndOfList; ++i) {
                const Square t = slot[i];
                if ((b.contents[t] == NoPiece || colorOf(b.contents[t]) != c) &&
                    !nearEnemyKing.isSet(t))
                    out[n++] = t;
            }
            break;
        }
        default:
            break;
    }
    return n;
}

bool isPieceTarget(const Board& b, Square from, Square to) {
    const Piece p = b.contents[from];
    const ColorType c = colorOf(p);
    const ColorType o = oppositeColor(c);
    const Piece target = b.contents[to];
    if (target != NoPiece && colorOf(target) == c) return false;
    switch (typeOf(p)) {
        case Pawn:
            return pawnTargets(b, c, from).isSet(to);
        case Knight:
            return KnightAttacks[from].isSet(to);
        case King:
            return KingAttacks[from].isSet(to) && !KingAttacks[b.kingSquare[o]].isSet(to);
        case Bishop:
        case Rook:
        case Queen: {
            const int d = Direction[from][to];
            if (d == 0) return false;
            const Line line = lineOf(d);
            if ((typeOf(p) == Bishop && isStraight(line)) ||
                (typeOf(p) == Rook && !isStraight(line)))
                return false;
            // The way is free when the piece is the nearest one seen from to along the line.
            return lineBlockers(to, line, b.occupancy).isSet(from);
        }
        default:
            return false;
    }
}

// The place of each direction (index direction + 9) in the ray order of piecesReaching:
// diagonal ray j (-7, -9, +9, +7) at 2j, straight ray j (-8, +8, +1, -1) at 2j + 1.
static constexpr int RayOrder[19] = {
    // -9  -8  -7  -6  -5  -4  -3  -2  -1   0  +1  +2  +3  +4  +5  +6  +7  +8  +9
    2, 1, 0, -1, -1, -1, -1, -1, 7, -1, 5, -1, -1, -1, -1, -1, 6, 3, 4};

int piecesReaching(const Board& b, Square sq, ColorType colour, Square* out) {
    // Pawns: at most one advances to a square; of two that take on it, White's towards the h-file
    // is listed first, Black's towards the a-file.
    const Bitboard pawns = pawnsReaching(b, colour, sq);
    int n = colour == White ? listSquaresDown(pawns, out, 0) : listSquares(pawns, out, 0);

    // Knights and the king: the slot is walked, for its order, only when one is there.
    if (KnightAttacks[sq].intersects(b.pieces.knights(colour))) {
        const Piece knight = makePiece(Knight, colour);
        const SquareSlot& slot = KnightTargets[sq];
        for (int i = 0; i < 8 && slot[i] != EndOfList; ++i)
            if (b.contents[slot[i]] == knight) out[n++] = slot[i];
    }
    if (KingAttacks[sq].intersects(b.pieces.kings(colour))) out[n++] = b.kingSquare[colour];

    // Sliders: the nearest occupied square in each direction, kept when it is a slider of the
    // colour that moves along that line, listed in ray order (diagonal j, then straight j).
    Bitboard sliders = sliderAttackers(sq, b.pieces.rookMovers(colour),
                                       b.pieces.bishopMovers(colour), b.occupancy);
    if (!sliders.isEmpty()) {
        Square byRay[8];
        for (Square& s : byRay) s = InvalidSquare;
        for (Square s = sliders.popFirst(); s != InvalidSquare; s = sliders.popFirst())
            byRay[RayOrder[Direction[sq][s] + 9]] = s;
        for (Square s : byRay)
            if (s != InvalidSquare) out[n++] = s;
    }
    return n;
}

int squaresBetween(Square from, Square to, Square* out) {
    const int d = Direction[from][to];
    int n = 0;
    if (d == 0) return 0;
    for (Square s = stepped(from, d); s != to; s = stepped(s, d)) out[n++] = s;
    return n;
}

bool castlingAllowed(const Board& b, bool kingSide) {
    const ColorType side = b.sideToMove;
    const CastlingSquares& cs = castlingSquares(side, kingSide);
    if (!castlingRight(b.castleStatus[side], kingSide) ||
        b.occupancy.all.intersects(cs.mustBeEmpty))
        return false;
    Bitboard path = cs.kingPath;
    for (Square s = path.popFirst(); s != InvalidSquare; s = path.popFirst())
        if (b.isAttacked(s, oppositeColor(side))) return false;
    return true;
}

int MoveGenerator::generateAllMoves(Move* out) {
    Board& b = board_;
    if (b.checkStatus() == InCheck) return generateEvasions(out);
    const ColorType side = b.sideToMove;
    int n = 0;
    for (bool kingSide : {true, false})
        if (castlingAllowed(b, kingSide)) out[n++] = castlingMove(side, kingSide);

    Square targets[MaxTargets];
    Bitboard pieces = b.occupied[side];
    for (Square from = pieces.popFirst(); from != InvalidSquare; from = pieces.popFirst()) {
        const PieceType moved = typeOf(b.contents[from]);
        const int count = pieceTargets(b, from, targets);
        for (int i = 0; i < count; ++i) {
            const Square t = targets[i];
            // createMove classifies each, en passant included; a promotion is listed once per
            // piece.
            const PieceType captured = typeOf(b.contents[t]);
            if (moved == Pawn && promotesOn(side, t)) {
                for (PieceType promo : {Queen, Rook, Bishop, Knight})
                    out[n++] = createMove(b, from, t, promo, Pawn, captured);
            } else {
                out[n++] = createMove(b, from, t, InvalidPiece, moved, captured);
            }
        }
    }
    return n;
}

int kingEvasionTargets(const Board& b, const Bitboard& checkers, Square* out) {
    const ColorType opp = oppositeColor(b.sideToMove);
    const Square K = b.kingSquare[b.sideToMove];
    // With two checkers C matches no target, so the king's capture of either one stays in this
    // list.
    const Square C = checkers.hasSeveral() ? InvalidSquare : checkers.firstSquare();
    Square targets[MaxTargets];
    const int nt = pieceTargets(b, K, targets);
    int n = 0;
    for (int i = 0; i < nt; ++i) {
        const Square T = targets[i];
        if (b.isAttacked(T, opp)) continue;
        // Capturing a lone checker is produced with the other captures.
        if (T == C) continue;
        // The attack test runs with the king still on its square, hiding the square behind it.
        // With a rook on e5 (28) and the king on e2 (52), e1 (60) looks free; the direction from
        // rook to e1 is 8 and 52 + 8 = 60, so it is dropped.
        bool alongLine = false;
        Bitboard xs = checkers;
        for (Square X = xs.popFirst(); X != InvalidSquare; X = xs.popFirst()) {
            const PieceType kind = typeOf(b.contents[X]);
            // Only sliders see through the square the king leaves. Stepping straight away from a
            // pawn is allowed: checked on e2 by a pawn on d3, the king may go to f1.
            if (kind != Bishop && kind != Rook && kind != Queen) continue;
            const int d = Direction[X][T];
            if (d != 0 && T == K + d) {
                alongLine = true;
                break;
            }
        }
        if (!alongLine) out[n++] = T;
    }
    return n;
}

int MoveGenerator::generateEvasions(Move* out) {
    Board& b = board_;
    const ColorType own = b.sideToMove;
    const ColorType opp = oppositeColor(own);
    const Square K = b.kingSquare[own];
    const Bitboard checkers = b.attackers(K, opp);
    int n = 0;

    if (!checkers.isEmpty() && !checkers.hasSeveral()) {
        const Square C = checkers.firstSquare();
        const bool promotes = promotesOn(own, C);

        Bitboard captors = b.attackers(C, own);
        for (Square S = captors.popFirst(); S != InvalidSquare; S = captors.popFirst()) {
            const PieceType kind = typeOf(b.contents[S]);
            if (kind == King) {
                if (!b.isAttacked(C, opp)) out[n++] = createMove(b, K, C, InvalidPiece);
                continue;
            }
            if (exposesKing(b, S, C)) continue;
            if (kind == Pawn && promotes) {
                for (PieceType promo : {Queen, Rook, Knight, Bishop})
                    out[n++] = createMove(b, S, C, promo);
            } else {
                out[n++] = createMove(b, S, C, InvalidPiece);
            }
        }

        if (C == b.enPassantSquare[opp]) {
            // The checking pawn stands beside the capturing one, on a rank its king is not on,
            // so taking it away opens no line through the capturing pawn: its own pin decides.
            // The pawns that take it attack the square it passed over; the one towards the
            // h-file first.
            const Square T = pawnStep(own, C);
            Bitboard takers = PawnAttackers[own][T] & b.pieces.pawns(own);
            for (Square S = takers.popLast(); S != InvalidSquare; S = takers.popLast())
                if (!exposesKing(b, S, T))
                    out[n++] = createMove(b, S, T, InvalidPiece, Pawn, Empty);
        }

        const PieceType checkerKind = typeOf(b.contents[C]);
        if (checkerKind != Knight && checkerKind != Pawn) {
            Square between[MaxBetween];
            Square reaching[MaxReaching];
            const int nb = squaresBetween(C, K, between);
            for (int i = 0; i < nb; ++i) {
                const Square B = between[i];
                const bool lastRank = promotesOn(own, B);
                const int nr = piecesReaching(b, B, own, reaching);
                for (int j = 0; j < nr; ++j) {
                    const Square S = reaching[j];
                    const PieceType kind = typeOf(b.contents[S]);
                    if (kind == King || exposesKing(b, S, B)) continue;
                    if (kind == Pawn && lastRank) {
                        for (PieceType promo : {Queen, Rook, Knight, Bishop})
                            out[n++] = createMove(b, S, B, promo);
                    } else {
                        out[n++] = createMove(b, S, B, InvalidPiece);
                    }
                }
            }
        }
    }

    Square targets[MaxTargets];
    const int nt = kingEvasionTargets(b, checkers, targets);
    for (int i = 0; i < nt; ++i) out[n++] = createMove(b, K, targets[i], InvalidPiece);
    return n;
}
