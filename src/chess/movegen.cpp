/*
 * Lists the moves of the side to move, working from square lists and bitboards. When in check,
 * generation goes to the evasions; otherwise castlings come first, then the targets of each piece
 * in turn, and a listed move may still leave its own king attacked. The evasions work backwards
 * from the checker instead, asking which pieces reach it or the squares before it, and drop those
 * whose departure exposes the king. The listing functions write to the caller's array without
 * testing its size, so it needs the room the header's constants give, and they return the count.
 */
#include "chess/movegen.h"

#include "chess/castling.h"
#include "chess/geometry.h"
#include "chess/pins.h"
#include "chess/slider_attacks.h"
#include "chess/square_lists.h"
#include "chess/squares.h"

static inline bool isEmptySquare(const Board& b, Square sq) { return b.contents[sq] == 0; }

static inline bool holdsColour(const Board& b, Square sq, ColorType c) {
    return b.contents[sq] != 0 && colorOf(b.contents[sq]) == c;
}

// Appends at out[n] and returns the new count, so calls can be chained on one list. The bound on i
// ends a slot whose eight places are all targets, as for a knight in mid-board.
static int slotTargets(const Board& b, const SquareSlot& slot, ColorType c, Square* out, int n) {
    for (int i = 0; i < 8 && slot[i] != EndOfList; ++i) {
        const Square t = slot[i];
        if (b.contents[t] == 0 || colorOf(b.contents[t]) != c) out[n++] = t;
    }
    return n;
}

// Walks each ray outward from the piece, chaining the count as slotTargets does. The order of the
// rays sets the order of the moves.
static int rayTargets(const Board& b, const std::array<SquareSlot, 4>& rays, ColorType c,
                      Square* out, int n) {
    for (const SquareSlot& ray : rays) {
        for (int i = 0; i < 8 && ray[i] != EndOfList; ++i) {
            const Square t = ray[i];
            if (b.contents[t] == 0) {
                out[n++] = t;
                continue;
            }
            // The first piece met ends the ray, whichever side owns it: an enemy is a capture, an
            // own piece is not a target.
            if (colorOf(b.contents[t]) != c) out[n++] = t;
            break;
        }
    }
    return n;
}

// The colour is taken from the piece, not from the side to move, so either side's pieces can be
// asked about. A pawn's arrival on the last rank is listed once here; the generator turns it into
// four promotions.
int pieceTargets(const Board& b, Square sq, Square* out) {
    const Piece p = b.contents[sq];
    const ColorType c = colorOf(p);
    const ColorType o = oppositeColor(c);
    int n = 0;
    switch (typeOf(p)) {
        case Pawn: {
            const int step = 8 * PawnDirection[c];
            const Square f = sq + step;
            if (f >= 0 && f <= 63 && isEmptySquare(b, f)) {
                out[n++] = f;
                // Nested in the test of f, so a pawn never jumps over a piece. From its second
                // rank the square two steps on is always on the board and needs no range test.
                if (rankFor(sq, c) == 2 && isEmptySquare(b, f + step)) out[n++] = f + step;
            }
            // Squares run from a8 = 0 to h1 = 63, so White moves towards lower numbers. The file
            // tests below stop captures from wrapping round the edge: for a White pawn on a4 (32),
            // 32 - 9 = 23 is h6.
            const Square towardA = c == White ? sq - 9 : sq + 7;
            const Square towardH = c == White ? sq - 7 : sq + 9;
            if (FileOf[sq] != 1 && towardA >= 0 && towardA <= 63 && holdsColour(b, towardA, o))
                out[n++] = towardA;
            if (FileOf[sq] != 8 && towardH >= 0 && towardH <= 63 && holdsColour(b, towardH, o))
                out[n++] = towardH;
            // The en passant square is where the enemy pawn stands, not the one it passed over.
            // With a White pawn on e5 (28) and e = d5 (27), the capture lands on 27 - 8 = 19, d6.
            // The file tests keep h6 (23) and a5 (24), neighbours by number only, apart.
            const Square e = b.enPassantSquare[o];
            if (e != InvalidSquare &&
                ((sq + 1 == e && FileOf[sq] != 8) || (sq - 1 == e && FileOf[sq] != 1)) &&
                isEmptySquare(b, e + step))
                out[n++] = e + step;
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
            // Kings may not stand next to each other, so those squares are left out here; squares
            // attacked by other pieces stay in the list.
            const Bitboard nearEnemyKing = KingAttacks[b.kingSquare[o]];
            const SquareSlot& slot = KingTargets[sq];
            for (int i = 0; i < 8 && slot[i] != EndOfList; ++i) {
                const Square t = slot[i];
                if ((b.contents[t] == 0 || colorOf(b.contents[t]) != c) && !nearEnemyKing.isSet(t))
                    out[n++] = t;
            }
            break;
        }
        default:
            break;
    }
    return n;
}

// Restates the rules of pieceTargets for a single destination, so a change to one has to be made
// in the other. The square from must hold a piece.
bool isPieceTarget(const Board& b, Square from, Square to) {
    const Piece p = b.contents[from];
    const ColorType c = colorOf(p);
    const ColorType o = oppositeColor(c);
    const Piece target = b.contents[to];
    if (target != 0 && colorOf(target) == c) return false;
    switch (typeOf(p)) {
        case Pawn: {
            const int step = 8 * PawnDirection[c];
            const Square f = from + step;
            // Onto an empty square a pawn can only advance or take en passant. The square f needs
            // no range test: it is compared with to, and read only for a pawn on its second rank.
            if (target == 0) {
                if (to == f) return true;
                if (to == f + step) return rankFor(from, c) == 2 && isEmptySquare(b, f);
                const Square e = b.enPassantSquare[o];
                return e != InvalidSquare && to == e + step &&
                       ((from + 1 == e && FileOf[from] != 8) ||
                        (from - 1 == e && FileOf[from] != 1));
            }
            // An enemy piece is known to stand on to here, so just the geometry is left to check,
            // the file tests again ruling out a wrap round the edge.
            if (to == (c == White ? from - 9 : from + 7)) return FileOf[from] != 1;
            if (to == (c == White ? from - 7 : from + 9)) return FileOf[from] != 8;
            return false;
        }
        case Knight:
            return KnightAttacks[from].isSet(to);
        case King:
            return KingAttacks[from].isSet(to) && !KingAttacks[b.kingSquare[o]].isSet(to);
        case Bishop:
        case Rook:
        case Queen: {
            // A direction of 0 means that no line joins the two squares.
            const int d = Direction[from][to];
            if (d == 0) return false;
            const Line line = lineOf(d);
            if ((typeOf(p) == Bishop && isStraight(line)) ||
                (typeOf(p) == Rook && !isStraight(line)))
                return false;
            // The way is free when the piece is the nearest one seen from to along the line.
            return lineBlockers(to, line, b.occupancy()).isSet(from);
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

// The range test comes first because callers step back from a square by plain arithmetic, which
// can leave the board.
static inline bool holdsPiece(const Board& b, Square sq, Piece p) {
    return sq >= 0 && sq <= 63 && b.contents[sq] == p;
}

// The reverse of pieceTargets: looks outward from sq for pieces that could arrive there. Whose
// piece stands on sq is not tested, so a square held by colour itself yields its defenders. En
// passant captures landing on sq are not listed.
int piecesReaching(const Board& b, Square sq, ColorType colour, Square* out) {
    int n = 0;
    const Piece pawn = makePiece(Pawn, colour);
    if (isEmptySquare(b, sq)) {
        const Square behind = pawnStep(oppositeColor(colour), sq);
        if (holdsPiece(b, behind, pawn)) out[n++] = behind;
        // A two-square advance ends on the mover's fourth rank and needs the square between empty:
        // for White and e4 (36), e3 (44) must be empty and the pawn on e2 (52).
        if (rankFor(sq, colour) == 4 && isEmptySquare(b, behind)) {
            const Square twoBehind = pawnStep(oppositeColor(colour), behind);
            if (holdsPiece(b, twoBehind, pawn)) out[n++] = twoBehind;
        }
    } else if (rankFor(sq, colour) != 1) {
        // An occupied square is reached by a pawn only through a capture, so the search goes back
        // along the capture diagonals: for White and d5 (27), from e4 (36) and c4 (34).
        if (colour == White) {
            if (FileOf[sq] != 8 && holdsPiece(b, sq + 9, pawn)) out[n++] = sq + 9;
            if (FileOf[sq] != 1 && holdsPiece(b, sq + 7, pawn)) out[n++] = sq + 7;
        } else {
            if (FileOf[sq] != 1 && holdsPiece(b, sq - 9, pawn)) out[n++] = sq - 9;
            if (FileOf[sq] != 8 && holdsPiece(b, sq - 7, pawn)) out[n++] = sq - 7;
        }
    }

    // Knights and the king: the slot is walked, for its order, only when one is there.
    if (KnightAttacks[sq].intersects(b.knights[colour])) {
        const Piece knight = makePiece(Knight, colour);
        const SquareSlot& slot = KnightTargets[sq];
        for (int i = 0; i < 8 && slot[i] != EndOfList; ++i)
            if (b.contents[slot[i]] == knight) out[n++] = slot[i];
    }
    if (KingAttacks[sq].intersects(b.kings[colour])) out[n++] = b.kingSquare[colour];

    // Sliders: the nearest occupied square in each direction, kept when it is a slider of the
    // colour that moves along that line, listed in ray order (diagonal j, then straight j).
    Bitboard sliders =
        sliderAttackers(sq, b.rookMovers[colour], b.bishopMovers[colour], b.occupancy());
    if (!sliders.isEmpty()) {
        // One place for each of the eight directions. Only the nearest piece in a direction can be
        // an attacker, so no place is filled twice. Seen from e4, a queen on e1 (direction +8)
        // takes place 3 and a rook on h4 (+1) place 5.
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
    // Without a shared line there is no step to take, and the loop below would never reach to. On
    // a line the steps land on it exactly: from e8 (4) to e5 (28) the step is 8, giving 12 and 20.
    if (d == 0) return 0;
    for (Square s = from + d; s != to; s += d) out[n++] = s;
    return n;
}

// Takes the kinds and the type from the caller as given, where createMove reads and classifies
// them from the board.
static inline Move makeMove(Square from, Square to, int promotion, int moved, int captured,
                            MoveType type) {
    return Move{static_cast<uint8_t>(from),
                static_cast<uint8_t>(to),
                static_cast<uint8_t>(promotion),
                static_cast<uint8_t>(moved),
                static_cast<uint8_t>(captured),
                static_cast<uint8_t>(type),
                0,
                0};
}

bool castlingAllowed(const Board& b, bool kingSide) {
    const ColorType side = b.sideToMove;
    const CastlingSquares& cs = castlingSquares(side, kingSide);
    if (!castlingRight(b.castleStatus[side], kingSide) || b.allOccupied.intersects(cs.mustBeEmpty))
        return false;
    // A copy, since popFirst empties the set it walks and the castling squares are shared. The
    // attack tests come last, after the right and the empty squares have been confirmed.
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
            const int captured = typeOf(b.contents[t]);
            // One target becomes four moves, in the order queen, rook, bishop, knight; the
            // evasions put the knight before the bishop.
            if (moved == Pawn && rankFor(t, side) == 8) {
                for (int promo : {Queen, Rook, Bishop, Knight})
                    out[n++] = makeMove(from, t, promo, Pawn, captured, Promotion);
            } else if (moved == Pawn && FileOf[t] != FileOf[from] && captured == Empty) {
                // The destination is empty, so the captured kind is set to Pawn by hand: tryMove
                // lifts the taken pawn only when capturedPiece is set.
                out[n++] = makeMove(from, t, InvalidPiece, Pawn, Pawn, EnPassant);
            } else {
                out[n++] = makeMove(from, t, InvalidPiece, moved, captured, Normal);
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

// The order is captures of the checker, en passant, blocks, then king moves.
int MoveGenerator::generateEvasions(Move* out) {
    Board& b = board_;
    const ColorType own = b.sideToMove;
    const ColorType opp = oppositeColor(own);
    const Square K = b.kingSquare[own];
    const Bitboard checkers = b.attackers(K, opp);
    int n = 0;

    // Against two checkers no single capture or block answers both, so only the king's moves
    // remain.
    if (!checkers.isEmpty() && !checkers.hasSeveral()) {
        const Square C = checkers.firstSquare();
        const bool promotes = rankFor(C, own) == 8;

        Bitboard captors = b.attackers(C, own);
        for (Square S = captors.popFirst(); S != InvalidSquare; S = captors.popFirst()) {
            const PieceType kind = typeOf(b.contents[S]);
            if (kind == King) {
                // The king may take the checker only if nothing defends it. No slider can be
                // hidden behind the king here, as it would be a second checker.
                if (!b.isAttacked(C, opp)) out[n++] = createMove(b, K, C, InvalidPiece);
                continue;
            }
            // A pinned piece cannot help if its move would uncover its own king.
            if (exposesKing(b, S, C)) continue;
            if (kind == Pawn && promotes) {
                for (int promo : {Queen, Rook, Knight, Bishop})
                    out[n++] = createMove(b, S, C, promo);
            } else {
                out[n++] = createMove(b, S, C, InvalidPiece);
            }
        }

        // An en passant capture lands behind the checking pawn, not on it, so it is handled apart
        // from the captors of C.
        if (C == b.enPassantSquare[opp]) {
            // The checking pawn stands beside the capturing one, on a rank its king is not on,
            // so taking it away opens no line through the capturing pawn: its own pin decides.
            const Square T = pawnStep(own, C);
            const Piece ownPawn = makePiece(Pawn, own);
            const Square sides[2] = {FileOf[C] != 8 ? C + 1 : InvalidSquare,
                                     FileOf[C] != 1 ? C - 1 : InvalidSquare};
            for (Square S : sides)
                if (S != InvalidSquare && b.contents[S] == ownPawn && !exposesKing(b, S, T))
                    out[n++] = makeMove(S, T, InvalidPiece, Pawn, Pawn, EnPassant);
        }

        // A knight's or pawn's check has no squares between to block.
        const PieceType checkerKind = typeOf(b.contents[C]);
        if (checkerKind != Knight && checkerKind != Pawn) {
            Square between[MaxBetween];
            Square reaching[MaxReaching];
            const int nb = squaresBetween(C, K, between);
            for (int i = 0; i < nb; ++i) {
                const Square B = between[i];
                const bool lastRank = rankFor(B, own) == 8;
                // The squares between are empty, so the pawns found here are advancing ones. The
                // king is skipped below because it cannot shield itself.
                const int nr = piecesReaching(b, B, own, reaching);
                for (int j = 0; j < nr; ++j) {
                    const Square S = reaching[j];
                    const PieceType kind = typeOf(b.contents[S]);
                    if (kind == King || exposesKing(b, S, B)) continue;
                    if (kind == Pawn && lastRank) {
                        for (int promo : {Queen, Rook, Knight, Bishop})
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
    // These are single steps, whose square numbers differ by 1, 7, 8 or 9, so createMove never
    // takes one for castling.
    for (int i = 0; i < nt; ++i) out[n++] = createMove(b, K, targets[i], InvalidPiece);
    return n;
}
