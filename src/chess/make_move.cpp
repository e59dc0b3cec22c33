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

// What every move does to the en passant state before its pieces move: the opponent's square
// lapses and the mover's becomes `advanced` (InvalidSquare but for a pawn's advance of two
// squares), one key giving way to the other. The mover's own square was none already. Returns
// the opponent's square, which an en passant capture takes.
static Square passEnPassant(Board& b, ColorType c, Square advanced) {
    const ColorType o = oppositeColor(c);
    const Square passed = b.enPassantSquare[o];
    b.hashCode ^= EnPassantStateKeys[passed] ^ EnPassantStateKeys[advanced];
    b.enPassantSquare[o] = InvalidSquare;
    b.enPassantSquare[c] = advanced;
    return passed;
}

// What every move does last: the other side is to move, with the check answer given.
static void handOver(Board& b, ColorType c, CheckStatus after) {
    // Black is to move after White's move: the bit is the mover's colour, White being 1.
    b.hashCode = b.hashCode.withSideToMove(c);
    b.sideToMove = oppositeColor(c);
    b.cachedCheckStatus = after;
}

// Castling, promotions and en passant captures: the rare moves, kept out of the common path so
// that it needs few registers.
[[gnu::noinline]] static void applySpecialMove(Board& b, const Move& m, CheckStatus after) {
    const ColorType c = b.sideToMove;
    const Square passed = passEnPassant(b, c, InvalidSquare);
    if (m.moveType == KCastle || m.moveType == QCastle) {
        const bool kingSide = m.moveType == KCastle;
        const CastlingSquares& cs = castlingSquares(c, kingSide);
        movePiece(b, cs.kingFrom, cs.kingTo);
        movePiece(b, cs.rookFrom, cs.rookTo);
        setCastleStatus(b, c, kingSide ? CastledKSide : CastledQSide);
    } else if (m.moveType == EnPassant) {
        // The pawn taken stands where it arrived, beside the capturing pawn.
        removePiece(b, passed);
        movePiece(b, m.from, m.to);
    } else {
        if (m.capturedPiece != Empty) removePiece(b, m.to);
        removePiece(b, m.from);
        putPiece(b, m.to, makePiece(m.promotion, c));
        if (castlingOpen(b)) updateCastlingAfter(b, m, c);
    }
    handOver(b, c, after);
}

// The kinds whose moves can change a castling state, as bits by PieceType: a rook leaving its
// corner or taken on it, a king moving.
constexpr unsigned CastlingKinds = 1u << Rook | 1u << King;

// Every other move: a piece goes to its destination, perhaps taking what stands there.
[[gnu::always_inline]] static inline void applyMove(Board& b, const Move& m, CheckStatus after) {
    if (m.moveType != Normal) [[unlikely]] {
        applySpecialMove(b, m, after);
        return;
    }
    // The move read once, as one word: its bytes could be any of the board's, and its fields
    // would be read again after every store to the board.
    const Move move = m;
    const ColorType c = b.sideToMove;
    // A pawn's advance of two squares records its square, chosen without a branch: whether a
    // pawn's move is one follows no pattern. (All bits of a word for yes: compilers make branches
    // again of a plain condition here.) Such an advance changes bit 4 of the square alone; a
    // pawn's other moves change bit 3 or bit 0.
    const int twoSquares =
        -static_cast<int>((move.movedPiece == Pawn) & ((move.from ^ move.to) == 16));
    passEnPassant(b, c,
                  static_cast<Square>((move.to & twoSquares) | (InvalidSquare & ~twoSquares)));
    if (move.capturedPiece != Empty)
        capturePiece(b, move.from, move.to);
    else
        movePiece(b, move.from, move.to);
    // Whether castling is still open changes once a game; the kinds, with every move.
    if (castlingOpen(b) &&
        ((CastlingKinds >> move.movedPiece | CastlingKinds >> move.capturedPiece) & 1) != 0)
        updateCastlingAfter(b, move, c);
    handOver(b, c, after);
}

void doMove(Board& board, const Move& move) { applyMove(board, move, CheckNotComputed); }

void doMove(Board& board, const Move& move, bool givesCheck) {
    applyMove(board, move, givesCheck ? InCheck : NotInCheck);
}
