#include "notation/san_writer.h"

#include "chess/make_move.h"
#include "chess/movegen.h"

// Squares of the pieces reaching the destination, for disambiguation (at most 19).
static Square reachingSquares[36];

// Evasions of the position after a checking move; only their number matters.
static Move evasions[MaxMoves];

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
    const int reaching = piecesReaching(board, move.to, board.sideToMove, reachingSquares);
    if (reaching <= 1) return out;
    int sameKind = 0;
    int sameFile = 0;
    int sameRank = 0;
    for (int i = 0; i < reaching; ++i) {
        const Square square = reachingSquares[i];
        if (typeOf(board.contents[square]) != move.movedPiece) continue;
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

void writeSan(Board& board, const Move& move, char* out) {
    if (move.from == InvalidSquare) {
        *writeText(out, "(null)") = '\0';
        return;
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

    Board after = board;
    doMove(after, move);
    if (after.checkStatus() == InCheck) {
        MoveGenerator generator(after);
        *out++ = generator.generateEvasions(evasions) > 0 ? '+' : '#';
    }
    *out = '\0';
}
