#include "chess/pins.h"

#include "chess/geometry.h"
#include "chess/piece_sets.h"
#include "chess/slider_attacks.h"

bool findPin(const Board& board, Square sq, Piece& pinner, Square& pinnerSquare, int& direction) {
    const Piece piece = board.contents[sq];
    if (piece == NoPiece || typeOf(piece) == King) return false;
    const ColorType own = colorOf(piece);
    const ColorType enemy = oppositeColor(own);
    const Square king = board.kingSquare[own];
    const int towardKing = Direction[sq][king];
    if (towardKing == 0) return false;
    // The nearest pieces on both sides of sq along the line: the king on one side, and on the
    // other an enemy slider that moves along that line.
    const Line line = lineOf(towardKing);
    const Bitboard nearest = lineBlockers(sq, line, board.occupancy);
    if (!nearest.isSet(king)) return false;
    const Bitboard sliders = board.pieces.alongLine(line, enemy);
    const Square found = (nearest & sliders).firstSquare();
    if (found == InvalidSquare) return false;
    pinner = board.contents[found];
    pinnerSquare = found;
    direction = -towardKing;
    return true;
}

bool exposesKing(const Board& board, Square from, Square to) {
    Piece pinner;
    Square pinnerSquare;
    int direction;
    if (!findPin(board, from, pinner, pinnerSquare, direction)) return false;
    // A pinned piece may move only along its pin line, towards the pinner (taking it included)
    // or back towards its king: the squares that lie from the king in the pinner's direction.
    return Direction[board.kingSquare[colorOf(board.contents[from])]][to] != direction;
}
