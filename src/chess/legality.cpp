#include "chess/legality.h"

#include "chess/attacks.h"
#include "chess/castling.h"
#include "chess/make_move.h"
#include "chess/move_trial.h"
#include "chess/movegen.h"
#include "chess/piece_sets.h"
#include "chess/slider_attacks.h"

// The candidate move of a pair of squares: a pawn reaching the last rank is tried as a queen.
static Move candidateMove(const Board& board, Square from, Square to) {
    const PieceType promotion =
        typeOf(board.contents[from]) == Pawn && promotesOn(board.sideToMove, to) ? Queen
                                                                                 : InvalidPiece;
    return createMove(board, from, to, promotion);
}

// What tells two moves of one position apart: the first word, with the promotion piece of a move
// that is no promotion, which has no effect there, left out.
static uint32_t identity(const Move& m) {
    Move key = m;
    if (key.moveType != Promotion) key.promotion = InvalidPiece;
    return key.firstWord();
}

static bool listed(const Move* moves, int count, const Move& candidate) {
    const uint32_t wanted = identity(candidate);
    for (int i = 0; i < count; ++i)
        if (identity(moves[i]) == wanted) return true;
    return false;
}

static bool onBoard(Square sq) { return sq <= H1; }

bool isLegalByGeneration(Board& board, Square from, Square to) {
    if (!onBoard(from) || !onBoard(to) || board.contents[from] == NoPiece) return false;
    const Move candidate = candidateMove(board, from, to);
    Move moves[MaxMoves];
    const int count = MoveGenerator(board).generateAllMoves(moves);
    if (!listed(moves, count, candidate)) return false;
    Board trial = board;
    doMove(trial, candidate);
    return !trial.isAttacked(trial.kingSquare[board.sideToMove], trial.sideToMove);
}

// A piece standing on the destination attacks it not, and what the destination holds plays no
// part in the lookups from it, so only the king's own square leaves the occupancy.
bool kingStepAttacked(const Board& b, const Move& m) {
    Occupancy occ = b.occupancy;
    occ.remove(m.from);
    const ColorType o = oppositeColor(b.sideToMove);
    return !attackersOf(m.to, o, b.pieces, occ).isEmpty();
}

bool leavesKingAttackedByTrial(const Board& b, const Move& m) {
    const MoveTrial t = tryMove(b, m);
    return !attackersOf(t.moverKing, oppositeColor(b.sideToMove), t.pieces, t.occupancy).isEmpty();
}

// Whether generateAllMoves, outside check, lists a move with the candidate's identity.
static bool generatorLists(const Board& b, const Move& candidate) {
    if (colorOf(b.contents[candidate.from]) != b.sideToMove) return false;
    if (candidate.moveType == KCastle || candidate.moveType == QCastle) {
        // A king's own targets are its neighbours, so a two-square king move is a castling.
        const bool kingSide = candidate.moveType == KCastle;
        const CastlingSquares& cs = castlingSquares(b.sideToMove, kingSide);
        return candidate.from == cs.kingFrom && candidate.to == cs.kingTo &&
               castlingAllowed(b, kingSide);
    }
    return isPieceTarget(b, candidate.from, candidate.to);
}

bool isLegal(Board& board, const Move& move) {
    if (!onBoard(move.from) || !onBoard(move.to) || board.contents[move.from] == NoPiece)
        return false;
    if (move.moveType == Promotion && !isPromotionPiece(move.promotion)) return false;
    const bool inCheck = board.checkStatus() == InCheck;
    if (inCheck) {
        Move moves[MaxMoves];
        const int count = MoveGenerator(board).generateEvasions(moves);
        if (!listed(moves, count, move)) return false;
    } else if (!generatorLists(board, move)) {
        return false;
    } else if (move.moveType == KCastle || move.moveType == QCastle) {
        // Listed, the castling has its landing square unattacked. Neither piece's move changes
        // that: the king stood, and the rook now stands, next to it on the rank, and the rook's
        // corner has no square beyond it.
        return true;
    }
    return !leavesKingAttacked(board, move, inCheck);
}

bool isLegal(Board& board, Square from, Square to) {
    if (!onBoard(from) || !onBoard(to) || board.contents[from] == NoPiece) return false;
    return isLegal(board, candidateMove(board, from, to));
}
