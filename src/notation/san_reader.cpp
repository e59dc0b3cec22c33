#include "notation/san_reader.h"

#include "chess/geometry.h"
#include "chess/legality.h"
#include "chess/make_move.h"
#include "chess/reaching.h"

// ASCII character classes for a byte of the text; bytes 128..255 are none of them, whatever the
// signedness of char.
static constexpr int byteAt(const char* p) { return static_cast<unsigned char>(*p); }
static constexpr bool isUpper(int c) { return c >= 'A' && c <= 'Z'; }
static constexpr bool isLower(int c) { return c >= 'a' && c <= 'z'; }
static constexpr bool isLetter(int c) { return isUpper(c) || isLower(c); }
static constexpr bool isDigit(int c) { return c >= '0' && c <= '9'; }
static constexpr bool isSpace(int c) {
    return c == ' ' || (c >= '\t' && c <= '\r');  // tab, line feed, vertical tab, form feed, CR
}
static constexpr char toUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

static constexpr bool isPromotionPiece(int piece) { return piece >= Knight && piece <= Queen; }

static Move castlingMove(Square from, Square to, MoveType type) {
    Move move = NullMove;
    move.from = static_cast<uint8_t>(from);
    move.to = static_cast<uint8_t>(to);
    move.promotion = InvalidPiece;
    move.movedPiece = King;
    move.capturedPiece = Empty;
    move.moveType = static_cast<uint8_t>(type);
    return move;
}

static bool sameText(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

Square squareFromText(const char* text) {
    const int file = byteAt(text);
    if (file < 'a' || file > 'h') return InvalidSquare;
    const int rank = byteAt(text + 1);
    if (rank < '1' || rank > '8') return InvalidSquare;
    return (file - 'a') + 8 * ('8' - rank);
}

Move readCastling(const Board& board, const char* text, ColorType side) {
    // A castling move is only ever handed on when the king stands where castling starts; from
    // anywhere else the king move of two squares would be read as something else entirely.
    const Square kingHome = side == White ? 60 : 4;
    if (board.contents[kingHome] != makePiece(King, side)) return NullMove;
    if (sameText(text, "O-O")) return castlingMove(kingHome, kingHome + 2, KCastle);
    if (sameText(text, "O-O-O")) return castlingMove(kingHome, kingHome - 2, QCastle);
    return NullMove;
}

// Normalises a castling token (digits to letters, cut at the check or mate sign, upper case) and
// reads it.
static Move readCastlingToken(const Board& board, const char* text, ColorType side) {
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
    for (int i = 0; copy[i] != '\0'; ++i) copy[i] = toUpper(copy[i]);
    return readCastling(board, copy, side);
}

// A pawn move onto the last rank must name the piece it becomes; such a move without one is never
// handed on, since making it would put no real piece on the board.
static bool promotesToNothing(const Move& move) {
    return move.moveType == Promotion && !isPromotionPiece(move.promotion);
}

// Whether side's king is safe once the move is made. For the side to move, the check answer is
// computed once per position and kept on the board, which lets the trial take its road for a
// position out of check; a caller's side other than the board's keeps the copy.
static bool kingSafeAfter(Board& board, ColorType side, const Move& move) {
    if (side == board.sideToMove) {
        if (move.movedPiece != King) board.checkStatus();  // a king move takes the trial anyway
        return !leavesKingAttacked(board, move);
    }
    Board trial = board;
    doMove(trial, move);
    return !trial.isAttacked(trial.kingSquare[side], oppositeColor(side));
}

static bool containsOriginSeparator(const char* p) {
    for (; *p != '\0'; ++p)
        if (*p == '-' || *p == 'x') return true;
    return false;
}

Move readSan(Board& board, ColorType side, const char* text) {
    bool legal;
    return readSan(board, side, text, legal);
}

Move readSan(Board& board, ColorType side, const char* text, bool& legal) {
    legal = false;
    const char* p = text;
    while (isSpace(byteAt(p))) ++p;

    const int c = byteAt(p);
    if (!isLetter(c) && c != '0') return NullMove;
    if (c == 'O' || c == 'o' || c == '0') return readCastlingToken(board, p, side);

    int piece = InvalidPiece;
    int fileHint = 0;
    int rankHint = 0;
    bool capture = false;
    Square origin = InvalidSquare;
    bool originWritten = false;

    // The common shapes ("e4", "exd5", "Nf3", "Nxe5", the piece move with no more than a check
    // sign after it) are read at once; each leaves what the general reading below would.
    bool common = false;
    const int next = byteAt(p + 1);
    if (c >= 'a' && c <= 'h') {
        if (next == 'x') {
            piece = Pawn;
            fileHint = c - 'a' + 1;
            capture = true;
            p += 2;
            common = true;
        } else if (isDigit(next) && p[2] != 'x' && p[2] != '-') {
            piece = Pawn;
            fileHint = c - 'a' + 1;
            common = true;
        }
    } else if (c == 'N' || c == 'B' || c == 'R' || c == 'Q' || c == 'K') {
        if (next == 'x' && p[2] >= 'a' && p[2] <= 'h') {
            piece = pieceFromLetter(static_cast<char>(c));
            capture = true;
            p += 2;
            common = true;
        } else if (next >= 'a' && next <= 'h' && isDigit(byteAt(p + 2)) &&
                   (p[3] == '\0' || ((p[3] == '+' || p[3] == '#') && p[4] == '\0'))) {
            piece = pieceFromLetter(static_cast<char>(c));
            ++p;
            common = true;
        }
    }

    if (!common) {
        if (isUpper(c)) {
            piece = pieceFromLetter(static_cast<char>(c));
            ++p;
        } else {
            piece = Pawn;
            fileHint = c - 'a' + 1;
            if (next == 'x' || isLetter(next)) {
                capture = true;
                ++p;
            } else if (isDigit(next) && (p[2] == 'x' || p[2] == '-')) {
                origin = squareFromText(p);
                originWritten = true;
                p += 2;
            }
        }
        if (piece == InvalidPiece) return NullMove;

        if (piece != Pawn) {
            const int first = byteAt(p);
            const int second = first != 0 ? byteAt(p + 1) : 0;
            if (isLetter(first) && isDigit(second) &&
                (containsOriginSeparator(p) || squareFromText(p + 2) != InvalidSquare)) {
                // The origin square written out, joined by '-' or 'x' or directly followed by the
                // destination (as in "Qa1b2", the form three competing queens are written in).
                origin = squareFromText(p);
                originWritten = true;
                p += 2;
            } else if (isDigit(first)) {
                rankHint = first - '0';
                ++p;
            } else if (isLetter(first) && first != 'x' && isLetter(second)) {
                fileHint = first - 'a' + 1;
                ++p;
            }
        }

        if (*p == 'x') {
            capture = true;
            ++p;
        } else if (*p == '-') {
            ++p;
        }
    }

    const Square destination = squareFromText(p);
    if (destination == InvalidSquare) return NullMove;
    const int behind = byteAt(p + 2);

    int promotion = InvalidPiece;
    if (behind == '=') {
        promotion = pieceFromLetter(p[3]);
        if (piece != Pawn || !isPromotionPiece(promotion)) return NullMove;
    } else if (piece == Pawn && isUpper(behind)) {
        promotion = pieceFromLetter(static_cast<char>(behind));
        if (!isPromotionPiece(promotion)) return NullMove;
    }

    const Piece target = board.contents[destination];
    if (target != Empty) {
        capture = true;
        if (colorOf(target) == side) return NullMove;
    }

    if (!originWritten) {
        if (capture && piece == Pawn && target == Empty && rankFor(destination, side) != 8) {
            // En passant form: the pawn of the hinted file one step behind the destination.
            const Square step = destination - 8 * PawnDirection[side];
            if (fileHint < 1 || fileHint > 8 || step < 0 || step > 63) return NullMove;
            origin = (step - FileOf[step]) + fileHint;
        } else {
            // Only pieces of the named kind count, and the set of those is the same whatever
            // order they are met in: the answer needs exactly one of them.
            Bitboard reaching =
                reachingOfKind(board, destination, side, static_cast<PieceType>(piece));
            int found = 0;
            Move foundMove = NullMove;
            for (Square square = reaching.popFirst(); square != InvalidSquare;
                 square = reaching.popFirst()) {
                if (fileHint != 0 && FileOf[square] != fileHint) continue;
                if (rankHint != 0 && 9 - RowOf[square] != rankHint) continue;
                const Move move = createMove(board, square, destination, promotion);
                if (promotesToNothing(move)) return NullMove;
                if (kingSafeAfter(board, side, move)) {
                    ++found;
                    foundMove = move;
                }
            }
            // A piece of the named kind that reaches the destination by its movement rules and
            // keeps its king safe makes a move the generator lists: for the side to move, the
            // answer is already known to be legal.
            if (found != 1) return NullMove;
            legal = side == board.sideToMove;
            return foundMove;
        }
    }

    const Move move = createMove(board, origin, destination, promotion);
    if (promotesToNothing(move)) return NullMove;
    return move;
}
