#include "chess/legality.h"

#include "chess/attack_test.h"
#include "chess/make_move.h"
#include "chess/movegen.h"
#include "chess/open_line.h"

// The candidate move of isLegal: a pawn reaching the last rank is tried as a queen.
static Move candidateMove(const Board& board, Square from, Square to) {
    const int promotion = typeOf(board.contents[from]) == Pawn && rankFor(to, board.sideToMove) == 8
                              ? Queen
                              : InvalidPiece;
    return createMove(board, from, to, promotion);
}

static bool listed(const Move* moves, int count, const Move& candidate) {
    const uint32_t wanted = candidate.firstWord();
    for (int i = 0; i < count; ++i)
        if (moves[i].firstWord() == wanted) return true;
    return false;
}

int isLegalByGeneration(Board& board, Square from, Square to) {
    if (from < 0 || from > 63 || to < 0 || to > 63) return 0;
    if (board.contents[from] == 0) return 0;
    const Move candidate = candidateMove(board, from, to);
    Move moves[MaxMoves];
    const int count = MoveGenerator(board).generateAllMoves(moves);
    if (!listed(moves, count, candidate)) return 0;
    Board trial = board;
    doMove(trial, candidate);
    return trial.isAttacked(trial.kingSquare[board.sideToMove], trial.sideToMove) ? 0 : 1;
}

// Whether the mover's king stands attacked once the move is made, as doMove would leave it:
// the trial touches only the occupancies and the opponent's sets that the attack test reads.
int leavesKingAttacked(const Board& b, const Move& m) {
    // Known to be out of check, a piece other than the king that takes nothing but what stands on
    // its destination (no en passant) can only expose its king along the line it leaves.
    if (b.cachedCheckStatus == NotInCheck && m.movedPiece != King && m.moveType != EnPassant)
        return opensLineToKing(b, m.from, m.to) ? 1 : 0;
    const ColorType c = b.sideToMove;
    const ColorType o = oppositeColor(c);
    TrialOccupancy occ{b.allOccupied, b.occupied90, b.occupiedA1H8, b.occupiedA8H1};
    Bitboard pawns = b.pawns[o], knights = b.knights[o];
    Bitboard rooks = b.rookMovers[o], bishops = b.bishopMovers[o];

    Square king = b.kingSquare[c];
    if (m.moveType == KCastle || m.moveType == QCastle) {
        const bool kside = m.moveType == KCastle;
        occ.remove(king);
        occ.remove(kside ? king + 3 : king - 4);
        occ.add(kside ? king + 1 : king - 1);
        king += kside ? 2 : -2;
        occ.add(king);
    } else {
        occ.remove(m.from);
        occ.add(m.to);
        if (m.capturedPiece != Empty) {
            const Square cs = m.moveType == EnPassant ? b.enPassantSquare[o] : m.to;
            const Bitboard keep = MaskRecords[cs].clearMask;
            pawns &= keep;
            knights &= keep;
            rooks &= keep;
            bishops &= keep;
            if (m.moveType == EnPassant) occ.remove(cs);
        }
        if (m.movedPiece == King) king = m.to;
    }
    return squareAttacked(king, o, pawns, knights, b.kings[o], rooks, bishops, occ.all, occ.r90,
                          occ.a1h8, occ.a8h1) != 0;
}

// Whether generateAllMoves, outside check, lists a move with the candidate's first word.
static bool generatorLists(const Board& b, const Move& candidate) {
    const Piece piece = b.contents[candidate.from];
    if (colorOf(piece) != b.sideToMove) return false;
    if (candidate.moveType == KCastle || candidate.moveType == QCastle) {
        // A king's own targets are its neighbours, so a two-square king move is a castling.
        const Square k = b.kingSquare[b.sideToMove];
        const bool kside = candidate.moveType == KCastle;
        return candidate.from == k && candidate.to == (kside ? k + 2 : k - 2) &&
               castlingAllowed(b, kside);
    }
    return isPieceTarget(b, candidate.from, candidate.to);
}

int isLegal(Board& board, Square from, Square to) {
    if (from < 0 || from > 63 || to < 0 || to > 63) return 0;
    if (board.contents[from] == 0) return 0;
    const Move candidate = candidateMove(board, from, to);
    if (board.checkStatus() == InCheck) {
        Move moves[MaxMoves];
        const int count = MoveGenerator(board).generateEvasions(moves);
        if (!listed(moves, count, candidate)) return 0;
    } else {
        if (!generatorLists(board, candidate)) return 0;
    }
    return leavesKingAttacked(board, candidate) ? 0 : 1;
}
