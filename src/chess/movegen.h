#pragma once

#include "chess/board.h"
#include "chess/move.h"

// Room for every move list: 2 castlings + 8 king moves + 15 pieces x 27 targets = 415 bounds the
// moves of any position.
constexpr int MaxMoves = 416;
// Room for the square lists of pieceTargets (at most 27), piecesReaching (at most 19) and
// squaresBetween (at most 6).
constexpr int MaxTargets = 28;
constexpr int MaxReaching = 20;
constexpr int MaxBetween = 8;

// The pseudo-legal destinations of the piece on sq, in generation order.
int pieceTargets(const Board& board, Square sq, Square* out);
// Whether pieceTargets(board, from) lists to, answered without listing.
bool isPieceTarget(const Board& board, Square from, Square to);
// The squares of colour's pieces that could move to sq by the movement rules alone.
int piecesReaching(const Board& board, Square sq, ColorType colour, Square* out);
// Whether the side to move, not in check, may castle on that side now: the castle status
// allows it, the squares between king and rook are empty, and the squares the king crosses and
// reaches are not attacked (its own square is not, as the side is not in check). The rooks are
// answered for by the status.
bool castlingAllowed(const Board& board, bool kingSide);

// The squares the king of the side to move may step to against the given checkers, in the order
// of its targets: not attacked, not a lone checker's square (its capture is listed with the other
// captures), and not along a sliding checker's line away from it, which the king itself still
// shields from the attack test.
int kingEvasionTargets(const Board& board, const Bitboard& checkers, Square* out);
// The squares strictly between from and to on a shared line, starting next to from.
int squaresBetween(Square from, Square to, Square* out);

// Lists the moves of the side to move of one Board; out must have room for MaxMoves moves.
class MoveGenerator {
  public:
    explicit MoveGenerator(Board& board) : board_(board) {}
    // Castlings, then every pseudo-legal move; only the evasions when in check.
    int generateAllMoves(Move* out);
    // The moves that answer a check; the side to move must be in check.
    int generateEvasions(Move* out);

  private:
    Board& board_;
};
