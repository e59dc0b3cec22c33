#include "notation/san_reader.h"

#include <array>
#include <bit>

#include "chess/castling.h"
#include "chess/geometry.h"
#include "chess/legality.h"
#include "chess/make_move.h"
#include "chess/pawn_rules.h"
#include "chess/reaching.h"
#include "chess/square_names.h"
#include "platform/char_class.h"

// A byte of the text as an unsigned value, so that bytes 128..255 fall in no character class.
static constexpr int byteAt(const char* p) { return static_cast<unsigned char>(*p); }

static bool sameText(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// A castling move is only ever handed on when the king stands where castling starts; from
// anywhere else the king move of two squares would be read as something else entirely.
static Move castlingFromHome(const Board& board, ColorType side, bool kingSide) {
    const Move move = castlingMove(side, kingSide);
    return board.contents[move.from] == makePiece(King, side) ? move : NullMove;
}

Move readCastling(const Board& board, const char* text, ColorType side) {
    if (sameText(text, "O-O")) return castlingFromHome(board, side, true);
    if (sameText(text, "O-O-O")) return castlingFromHome(board, side, false);
    return NullMove;
}

// A castling token: digits become letters, the text is cut at the check or mate sign and made
// upper case, and then it must read "O-O" or "O-O-O".
static bool parseCastling(const char* text, SanText& out) {
    char copy[CastleTokenLimit + 1];
    int length = 0;
    while (length < CastleTokenLimit && text[length] != '\0') {
        copy[length] = text[length] == '0' ? 'O' : text[length];
        ++length;
    }
    copy[length] = '\0';
    int cut = -1;
    for (int i = 0; i < length && cut < 0; ++i)
        if (copy[i] == '+') cut = i;
    for (int i = 0; i < length && cut < 0; ++i)
        if (copy[i] == '#') cut = i;
    if (cut >= 0) copy[cut] = '\0';
    for (int i = 0; copy[i] != '\0'; ++i)
        copy[i] = static_cast<char>(toUpperAscii(byteAt(copy + i)));
    out.castling = true;
    out.kingSide = sameText(copy, "O-O");
    return out.kingSide || sameText(copy, "O-O-O");
}

static bool containsOriginSeparator(const char* p) {
    for (; *p != '\0'; ++p)
        if (*p == '-' || *p == 'x') return true;
    return false;
}

// Whether the text ends at p, but for a check or mate sign.
static bool endsAt(const char* p) {
    return *p == '\0' || ((*p == '+' || *p == '#') && p[1] == '\0');
}

// The kind a move of the common shapes starts with, by its first byte: Pawn for a file letter,
// the piece of a piece letter other than 'P', Empty for every other byte.
static constexpr std::array<PieceType, 256> LeadingKind = [] {
    std::array<PieceType, 256> t{};
    for (int c = 'a'; c <= 'h'; ++c) t[c] = Pawn;
    for (PieceType kind : {Knight, Bishop, Rook, Queen, King})
        t[static_cast<unsigned char>(pieceLetter(kind))] = kind;
    return t;
}();

// The shapes most moves are written in, read at once: "e4", "exd5", "Nf3" and "Nxe5", each
// perhaps with a check or mate sign. Each gives what the general reading gives.
static bool parseCommonShape(const char* p, SanText& out) {
    out = SanText{};
    const int c = byteAt(p);
    const PieceType kind = LeadingKind[c];
    if (kind == Empty) return false;
    const bool capture = p[1] == 'x';
    // The destination follows the 'x', or else the piece letter; a pawn's starts the text.
    const int at = capture ? 2 : int{kind != Pawn};
    const Square to = squareFromText(p + at);
    if (to == InvalidSquare || !endsAt(p + at + 2)) return false;
    out.piece = kind;
    if (kind == Pawn) {
        out.fileHint = c - 'a';
        out.origins = FileMask[out.fileHint];
    }
    out.capture = capture;
    out.destination = to;
    return true;
}

// Whether a hint names a file or rank of the board.
static constexpr bool onBoard(int hint) { return hint >= 0 && hint <= 7; }

// The squares that fit the file and rank hints; a hint outside the board fits none.
static Bitboard hintedSquares(int fileHint, int rankHint) {
    Bitboard squares = ~Bitboard{};
    if (fileHint != NoHint) squares &= onBoard(fileHint) ? FileMask[fileHint] : Bitboard{};
    if (rankHint != NoHint) squares &= onBoard(rankHint) ? RankMask[rankHint] : Bitboard{};
    return squares;
}

bool parseSan(const char* text, SanText& out) {
    out = SanText{};
    const char* p = text;
    // Every white space character lies below '!', and a token from the move text starts with none.
    if (byteAt(p) <= ' ')
        while (isWhiteSpace(byteAt(p))) ++p;
    if (parseCommonShape(p, out)) return true;
    const int c = byteAt(p);
    if (c == 'O' || c == 'o' || c == '0') return parseCastling(p, out);
    if (!isLetter(c)) return false;

    // The piece: an upper-case letter names it, a lower-case one is a pawn's file.
    const int next = byteAt(p + 1);
    if (isUpperLetter(c)) {
        out.piece = pieceFromLetter(static_cast<char>(c));
        if (out.piece == InvalidPiece) return false;
        ++p;
    } else {
        out.piece = Pawn;
        out.fileHint = c - 'a';
        if (next == 'x' || isLetter(next)) {
            out.capture = true;
            ++p;
        } else if (isDigit(next) &&
                   (p[2] == 'x' || p[2] == '-' || squareFromText(p + 2) != InvalidSquare)) {
            // The origin written out, joined or glued to the destination ("e2e4", "g1f3"): the
            // piece is the one standing there.
            out.originWritten = true;
            out.origin = squareFromText(p);
            p += 2;
        }
    }

    // What tells a piece from the others of its kind: its square written out, joined by '-' or
    // 'x' or directly followed by the destination (as in "Qa1b2", the form three competing queens
    // are written in, or "Pe2e4"), or its rank, or its file.
    if (isUpperLetter(c)) {
        const int first = byteAt(p);
        const int second = first != 0 ? byteAt(p + 1) : 0;
        if (isLetter(first) && isDigit(second) &&
            (squareFromText(p + 2) != InvalidSquare || containsOriginSeparator(p))) {
            out.originWritten = true;
            out.origin = squareFromText(p);
            p += 2;
        } else if (isDigit(first)) {
            // '0' names no rank, and counts as no hint.
            out.rankHint = first - '1';
            ++p;
        } else if (isLetter(first) && first != 'x' && isLetter(second)) {
            out.fileHint = first - 'a';
            ++p;
        }
    }
    if (*p == 'x') {
        out.capture = true;
        ++p;
    } else if (*p == '-') {
        ++p;
    }

    out.destination = squareFromText(p);
    if (out.destination == InvalidSquare) return false;
    out.origins = hintedSquares(out.fileHint, out.rankHint);
    // Only the promotion is read behind the destination; check signs and marks do not matter.
    const int behind = byteAt(p + 2);
    if (behind == '=') {
        out.promotion = pieceFromLetter(p[3]);
        return out.piece == Pawn && isPromotionPiece(out.promotion);
    }
    // Long algebraic notation writes the piece in lower case right behind the destination
    // ("e7e8q"); of the lower-case letters only these four, so that no other text becomes one.
    if (out.piece == Pawn && (isUpperLetter(behind) || behind == 'q' || behind == 'r' ||
                              behind == 'b' || behind == 'n')) {
        out.promotion = pieceFromLetter(static_cast<char>(toUpperAscii(behind)));
        return isPromotionPiece(out.promotion);
    }
    return true;
}

// Whether side's king is safe once the move is made. For the side to move the trial runs on the
// board's bitboards, told whether the position is in check; another side takes a copy.
// Out of line: the replay never asks for the other side, and the copy would crowd its registers.
[[gnu::noinline]] static bool kingSafeOnCopy(const Board& board, ColorType side, const Move& move) {
    Board trial = board;
    doMove(trial, move);
    return !trial.isAttacked(trial.kingSquare[side], oppositeColor(side));
}

static bool kingSafeAfter(Board& board, ColorType side, const Move& move, bool inCheck) {
    if (side == board.sideToMove) return !leavesKingAttacked(board, move, inCheck);
    return kingSafeOnCopy(board, side, move);
}

static SanReading answer(SanStatus status, const Move& move = NullMove) {
    SanReading r;
    r.status = status;
    r.move = move;
    return r;
}

// The search for the mover among the pieces of the named kind that reach the destination.
[[gnu::always_inline]] inline static SanReading findMover(Board& board, ColorType side,
                                                          const SanText& t, Piece target) {
    const Bitboard sameKind = reachingOfKind(board, t.destination, side, t.piece);
    SanReading r{NullMove, SanStatus::NoMove, side == board.sideToMove, sameKind};
    // A pawn move onto the last rank must name the piece it becomes; such a move without one is
    // never handed on, since making it would put no real piece on the board.
    if (t.piece == Pawn && promotesOn(board.sideToMove, t.destination) &&
        !isPromotionPiece(t.promotion))
        return r;
    Bitboard candidates = sameKind & t.origins;
    if (candidates.isEmpty()) return r;
    const bool inCheck = board.checkStatus() == InCheck;
    // The candidates' moves differ in their origin only: pieces of one kind going to one square.
    // None of them castles (a king that reaches a square steps there) or takes en passant (two
    // pawns that reach an empty square both push). The kinds are known: the named one, which
    // every candidate is, and the target's.
    // The set is not empty, so its lowest square needs no test for none.
    uint64_t squares = candidates.value();
    Move move = createPlainMove(board, static_cast<Square>(std::countr_zero(squares)),
                                t.destination, t.promotion, t.piece, typeOf(target));
    int found = 0;
    do {
        move.from = static_cast<Square>(std::countr_zero(squares));
        squares &= squares - 1;
        if (kingSafeAfter(board, side, move, inCheck)) {
            ++found;
            r.move = move;
        }
    } while (squares != 0);
    // A piece of the named kind that reaches the destination by its movement rules and keeps its
    // king safe makes a move the generator lists: for the side to move, the move is legal.
    if (found == 1) {
        r.status = side == board.sideToMove ? SanStatus::Legal : SanStatus::Unchecked;
    } else {
        r.status = found == 0 ? SanStatus::NoMove : SanStatus::Ambiguous;
        r.move = NullMove;
    }
    return r;
}

// resolveSan, built into each road that reads a text: the common shapes leave out much that the
// compiler need then not look at.
[[gnu::always_inline]] inline static SanReading resolve(Board& board, ColorType side,
                                                        const SanText& t) {
    if (t.castling) {
        const Move move = castlingFromHome(board, side, t.kingSide);
        return answer(move.from == InvalidSquare ? SanStatus::NoMove : SanStatus::Unchecked, move);
    }
    const Piece target = board.contents[t.destination];
    if (target != NoPiece && colorOf(target) == side) return answer(SanStatus::NoMove);
    Square origin = t.origin;
    if (!t.originWritten) {
        // A pawn capture onto an empty square short of the last rank can only be en passant.
        if (!(t.capture && t.piece == Pawn && target == NoPiece &&
              !promotesOn(side, t.destination)))
            return findMover(board, side, t, target);
        // The en passant form: the pawn of the hinted file one step behind the destination (none
        // behind the side's first rank).
        if (!onBoard(t.fileHint) || relativeRank(side, t.destination) == 0)
            return answer(SanStatus::NoMove);
        origin = squareAt(t.fileHint, rankOf(pawnStepBack(side, t.destination)));
    }
    const Move move = createMove(board, origin, t.destination, t.promotion);
    if (move.from == InvalidSquare) return answer(SanStatus::Unreadable);
    // A pawn move onto the last rank without a piece to become: see findMover.
    if (move.moveType == Promotion && !isPromotionPiece(move.promotion))
        return answer(SanStatus::NoMove);
    return answer(SanStatus::Unchecked, move);
}

SanReading resolveSan(Board& board, ColorType side, const SanText& t) {
    return resolve(board, side, t);
}

SanReading readSanMove(Board& board, ColorType side, const char* text) {
    SanText parsed;
    // The common shapes on a road of their own: no castling, no origin, no promotion.
    if (parseCommonShape(text, parsed)) return resolve(board, side, parsed);
    if (!parseSan(text, parsed)) return answer(SanStatus::Unreadable);
    return resolve(board, side, parsed);
}

Move readSan(Board& board, ColorType side, const char* text) {
    return readSanMove(board, side, text).move;
}
