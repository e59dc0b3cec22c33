#include "notation/san_writer.h"

#include "chess/geometry.h"
#include "chess/gives_check.h"
#include "chess/make_move.h"
#include "chess/movegen.h"
#include "chess/reaching.h"

// Whether the evasions of a position in check include a king move. When one does, the list is not
// empty, which is all the check mark needs; otherwise the whole list is generated.
static bool kingCanStep(const Board& b) {
    const Square K = b.kingSquare[b.sideToMove];
    Square targets[MaxTargets];
    return kingEvasionTargets(b, b.attackers(K, oppositeColor(b.sideToMove)), targets) > 0;
}

static char* writeText(char* out, const char* text) {
    while (*text != '\0') *out++ = *text++;
    return out;
}

static char* writeSquare(char* out, Square square) {
    *out++ = fileLetter(square);
    *out++ = rankDigit(square);
    return out;
}

// The origin file, rank or square a piece move needs to tell it from another piece of its kind
// reaching the same square by the movement rules (pins are not looked at).
static char* writeOrigin(char* out, Board& board, const Move& move) {
    // A side with one piece of the kind needs no lookup to know that no other reaches.
    const uint64_t v =
        piecesOfKind(board, board.sideToMove, static_cast<PieceType>(move.movedPiece)).value();
    if ((v & (v - 1)) == 0) return out;
    // Only the pieces of the mover's kind among those reaching the destination are counted, and
    // a list of one entry can hold no second such piece, so the set of that kind says it all.
    Bitboard sameKindSquares =
        reachingOfKind(board, move.to, board.sideToMove, static_cast<PieceType>(move.movedPiece));
    int sameKind = 0;
    int sameFile = 0;
    int sameRank = 0;
    for (Square square = sameKindSquares.popFirst(); square != InvalidSquare;
         square = sameKindSquares.popFirst()) {
        ++sameKind;
        if (FileOf[square] == FileOf[move.from]) ++sameFile;
        if (RowOf[square] == RowOf[move.from]) ++sameRank;
    }
    if (sameKind <= 1) return out;
    if (sameFile == 1) {
        *out++ = fileLetter(move.from);
    } else if (sameRank == 1) {
        *out++ = rankDigit(move.from);
    } else {
        out = writeSquare(out, move.from);
    }
    return out;
}

int writeSan(Board& board, const Move& move, char* out) {
    char* const start = out;
    if (move.from == InvalidSquare) {
        out = writeText(out, "(null)");
        *out = '\0';
        return static_cast<int>(out - start);
    }
    if (move.moveType == KCastle) {
        out = writeText(out, "O-O");
    } else if (move.moveType == QCastle) {
        out = writeText(out, "O-O-O");
    } else if (move.movedPiece == Pawn) {
        if (move.capturedPiece != Empty) {
            *out++ = fileLetter(move.from);
            *out++ = 'x';
        }
        out = writeSquare(out, move.to);
        if (move.moveType == Promotion) {
            *out++ = '=';
            *out++ = pieceLetter(static_cast<PieceType>(move.promotion));
        }
    } else {
        *out++ = pieceLetter(static_cast<PieceType>(move.movedPiece));
        out = writeOrigin(out, board, move);
        if (move.capturedPiece != Empty) *out++ = 'x';
        out = writeSquare(out, move.to);
    }

    // The board is copied and the move made only when it checks, to tell check from mate.
    if (givesCheck(board, move)) {
        Board after = board;
        doMove(after, move);
        if (after.checkStatus() == InCheck) {
            // Only the number of evasions matters; the list is each caller's own, so that
            // threads can write moves at the same time.
            Move evasions[MaxMoves];
            MoveGenerator generator(after);
            *out++ = kingCanStep(after) || generator.generateEvasions(evasions) > 0 ? '+' : '#';
        }
    }
    *out = '\0';
    return static_cast<int>(out - start);
}
