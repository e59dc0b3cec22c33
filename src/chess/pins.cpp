#include "chess/pins.h"

#include <cstdlib>

#include "chess/square_lists.h"

// Index of a direction in DiagonalRays (-7, -9, +9, +7) or StraightRays (-8, +8, +1, -1).
static int rayIndex(const std::array<int, 4>& dirs, int step) {
    for (int i = 0; i < 4; ++i)
        if (dirs[i] == step) return i;
    return -1;
}

int findPin(const Board& board, Square sq, Piece& pinner, Square& pinnerSquare, int& direction) {
    const Piece piece = board.contents[sq];
    if (piece == 0 || typeOf(piece) == King) return 0;
    const ColorType own = colorOf(piece);
    const ColorType enemy = oppositeColor(own);
    const Square king = board.kingSquare[own];

    int step;
    bool straight;
    if (FileOf[sq] == FileOf[king]) {
        step = sq < king ? -8 : +8;
        straight = true;
    } else if (RowOf[sq] == RowOf[king]) {
        step = sq < king ? -1 : +1;
        straight = true;
    } else if (SquareColor[sq] == SquareColor[king] && (sq - king) % 9 == 0) {
        step = sq < king ? -9 : +9;
        straight = false;
    } else if (SquareColor[sq] == SquareColor[king] && (sq - king) % 7 == 0) {
        step = sq < king ? -7 : +7;
        straight = false;
    } else {
        return 0;
    }

    const SquareSlot& ray = straight ? StraightRays[sq][rayIndex(StraightDirections, step)]
                                     : DiagonalRays[sq][rayIndex(DiagonalDirections, step)];
    Square found = InvalidSquare;
    for (int i = 0; i < 8 && ray[i] != EndOfList; ++i) {
        if (board.contents[ray[i]] != 0) {
            found = ray[i];
            break;
        }
    }
    if (found == InvalidSquare) return 0;
    const Piece occupant = board.contents[found];
    if (colorOf(occupant) != enemy) return 0;
    const PieceType kind = typeOf(occupant);
    if (kind != Queen && kind != (straight ? Rook : Bishop)) return 0;

    pinner = occupant;
    pinnerSquare = found;
    direction = step;
    for (Square s = sq - step;; s -= step) {
        if (s < 0 || s > 63) return 0;
        if (s == king) return 1;
        if (board.contents[s] != 0) return 0;
    }
}

int exposesKing(const Board& board, Square from, Square to) {
    if (!board.isAttacked(from, oppositeColor(board.sideToMove))) return 0;
    Piece pinner;
    Square pinnerSquare;
    int direction;
    if (!findPin(board, from, pinner, pinnerSquare, direction)) return 0;
    const int step = std::abs(direction);
    const int distance = std::abs(from - to);
    if (step == 1 && RowOf[from] != RowOf[to]) return 1;
    if (step == 8 && FileOf[from] != FileOf[to]) return 1;
    return distance % step != 0 ? 1 : 0;
}
