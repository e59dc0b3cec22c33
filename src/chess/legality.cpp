#include "chess/legality.h"

#include "chess/geometry.h"
#include "chess/movegen.h"
#include "chess/trial_move.h"

static Move candidateMove(const Board& board, Square from, Square to) {
    const int promotion = typeOf(board.contents[from]) == Pawn && rankFor(to, board.sideToMove) == 8
                              ? Queen
                              : InvalidPiece;
    return createMove(board, from, to, promotion);
}

// Whether the squares strictly between from and to along step d are all empty.
static bool pathClear(const Board& b, Square from, Square to, int d) {
    for (Square s = from + d; s != to; s += d)
        if (b.contents[s] != 0) return false;
    return true;
}

// Whether generateAllMoves, outside check, lists a move from from to to with the candidate's
// first word. Outside check that list is the two castlings plus pieceTargets of every piece of
// the side to move, and a listed move on the candidate's squares always carries the
// candidate's piece and promotion, so only the one piece's rules need asking. They are asked
// through the tables that pieceTargets' lists were built from: a knight's or king's target list
// holds the squares of its attack set, and a ray from from reaches to exactly when Direction
// joins them and nothing stands between.
static bool generatorOffers(Board& b, Square from, Square to) {
    const Piece piece = b.contents[from];
    const ColorType side = b.sideToMove;
    if (colorOf(piece) != side) return false;
    const ColorType opp = oppositeColor(side);
    switch (typeOf(piece)) {
        case Pawn: {
            Square targets[MaxTargets];
            const int count = pieceTargets(b, from, targets);
            for (int i = 0; i < count; ++i)
                if (targets[i] == to) return true;
            return false;
        }
        case Knight:
            return KnightAttacks[from].isSet(to) && !b.occupied[side].isSet(to);
        case Bishop: {
            const int d = Direction[from][to];
            return (d == 7 || d == -7 || d == 9 || d == -9) && !b.occupied[side].isSet(to) &&
                   pathClear(b, from, to, d);
        }
        case Rook: {
            const int d = Direction[from][to];
            return (d == 1 || d == -1 || d == 8 || d == -8) && !b.occupied[side].isSet(to) &&
                   pathClear(b, from, to, d);
        }
        case Queen: {
            const int d = Direction[from][to];
            return d != 0 && !b.occupied[side].isSet(to) && pathClear(b, from, to, d);
        }
        case King: {
            const Square K = b.kingSquare[side];
            const CastleStatus s = b.castleStatus[side];
            if (to == K + 2 && (s == CanCastleBoth || s == CanCastleKSide) &&
                b.contents[K + 1] == 0 && b.contents[K + 2] == 0 && !b.isAttacked(K, opp) &&
                !b.isAttacked(K + 1, opp) && !b.isAttacked(K + 2, opp))
                return true;
            if (to == K - 2 && (s == CanCastleBoth || s == CanCastleQSide) &&
                b.contents[K - 1] == 0 && b.contents[K - 2] == 0 && b.contents[K - 3] == 0 &&
                !b.isAttacked(K, opp) && !b.isAttacked(K - 1, opp) && !b.isAttacked(K - 2, opp))
                return true;
            return KingAttacks[from].isSet(to) && !b.occupied[side].isSet(to) &&
                   !KingAttacks[b.kingSquare[opp]].isSet(to);
        }
        default:
            return false;
    }
}

int isLegal(Board& board, Square from, Square to) {
    if (from < 0 || from > 63 || to < 0 || to > 63) return 0;
    if (board.contents[from] == 0) return 0;
    if (board.checkStatus() == InCheck) return isLegalByGeneration(board, from, to);
    if (!generatorOffers(board, from, to)) return 0;
    return kingSafeAfter(board, candidateMove(board, from, to));
}

int isLegalByGeneration(Board& board, Square from, Square to) {
    if (from < 0 || from > 63 || to < 0 || to > 63) return 0;
    if (board.contents[from] == 0) return 0;
    const Move candidate = candidateMove(board, from, to);

    Move moves[MaxMoves];
    const int count = MoveGenerator(board).generateAllMoves(moves);
    const uint32_t wanted = candidate.firstWord();
    int found = 0;
    for (int i = 0; i < count && !found; ++i) found = moves[i].firstWord() == wanted;
    if (!found) return 0;
    return kingSafeAfterByCopy(board, candidate);
}
