#include "notation/san_writer.h"

#include <array>
#include <cstring>

#include "chess/gives_check.h"
#include "chess/make_move.h"
#include "chess/movegen.h"
#include "chess/reaching.h"

// Whether the side to move, in check, has an evasion. A king step is found without listing the
// other evasions, and is the usual answer.
static bool hasEvasion(Board& b) {
    const Square K = b.kingSquare[b.sideToMove];
    Square targets[MaxTargets];
    if (kingEvasionTargets(b, b.attackers(K, oppositeColor(b.sideToMove)), targets) > 0)
        return true;
    Move evasions[MaxMoves];
    return MoveGenerator(b).generateEvasions(evasions) > 0;
}

bool isCheckmated(Board& board) { return board.checkStatus() == InCheck && !hasEvasion(board); }

int writeCheckMark(Board& after, char* out) {
    int length = 0;
    if (after.checkStatus() == InCheck) out[length++] = hasEvasion(after) ? '+' : '#';
    out[length] = '\0';
    return length;
}

// The mark of a move known to give check: the board is copied and the move made only for such a
// move. Out of line, so that the copy does not crowd the common path's registers.
[[gnu::noinline]] static int writeMarkOfCheck(const Board& board, const Move& move, char* out) {
    Board after = board;
    doMove(after, move, true);
    return writeCheckMark(after, out);
}

static char* writeText(char* out, const char* text) {
    while (*text != '\0') *out++ = *text++;
    return out;
}

// The names of the squares, "a8" ... "h1", for writing a square with one two-byte copy.
static constexpr std::array<std::array<char, 2>, 64> SquareNames = [] {
    std::array<std::array<char, 2>, 64> t{};
    for (Square square = A8; square <= H1; ++square)
        t[square] = {fileLetter(square), rankDigit(square)};
    return t;
}();

static char* writeSquare(char* out, Square square) {
    std::memcpy(out, SquareNames[square].data(), 2);
    return out + 2;
}

// The origin file, rank or square a piece move needs to tell it from another piece of its kind
// reaching the same square by the movement rules (pins are not looked at).
static char* writeOrigin(char* out, const Board& board, const Move& move, const MoveFacts& facts) {
    const PieceType kind = move.movedPiece;
    Bitboard sameKind = facts.sameKindKnown
                            ? facts.sameKind
                            : reachingOfKind(board, move.to, board.sideToMove, kind);
    if (!sameKind.hasSeveral()) return out;
    int sameFile = 0;
    int sameRank = 0;
    for (Square square = sameKind.popFirst(); square != InvalidSquare;
         square = sameKind.popFirst()) {
        if (fileOf(square) == fileOf(move.from)) ++sameFile;
        if (rankOf(square) == rankOf(move.from)) ++sameRank;
    }
    if (sameFile == 1) {
        *out++ = fileLetter(move.from);
    } else if (sameRank == 1) {
        *out++ = rankDigit(move.from);
    } else {
        out = writeSquare(out, move.from);
    }
    return out;
}

int writeMoveText(const Board& board, const Move& move, char* out, const MoveFacts& facts) {
    if (move.from == InvalidSquare) {
        char* const end = writeText(out, "(null)");
        *end = '\0';
        return static_cast<int>(end - out);
    }
    return writePlayedMoveText(board, move, out, facts);
}

int writePlayedMoveText(const Board& board, const Move& move, char* out, const MoveFacts& facts) {
    char* const start = out;
    if (move.movedPiece == Pawn) {
        if (move.capturedPiece != Empty) {
            *out++ = fileLetter(move.from);
            *out++ = 'x';
        }
        out = writeSquare(out, move.to);
        if (move.moveType == Promotion) {
            *out++ = '=';
            *out++ = pieceLetter(move.promotion);
        }
    } else if (move.moveType == KCastle || move.moveType == QCastle) {
        out = writeText(out, move.moveType == KCastle ? "O-O" : "O-O-O");
    } else {
        *out++ = pieceLetter(move.movedPiece);
        out = writeOrigin(out, board, move, facts);
        if (move.capturedPiece != Empty) *out++ = 'x';
        out = writeSquare(out, move.to);
    }
    *out = '\0';
    return static_cast<int>(out - start);
}

int writeSan(const Board& board, const Move& move, char* out, const MoveFacts& facts) {
    const int length = writeMoveText(board, move, out, facts);
    if (!facts.givesCheck) return length;
    return length + writeMarkOfCheck(board, move, out + length);
}

int writeSan(const Board& board, const Move& move, char* out) {
    MoveFacts facts;
    facts.givesCheck = move.from != InvalidSquare && givesCheck(board, move);
    return writeSan(board, move, out, facts);
}
