#pragma once

#include <cstdint>

#include "chess/board.h"
#include "chess/move.h"

// The Polyglot book format's key of a position and code of a move. A key is the exclusive or of
// a number per piece on its square and of the state's numbers (castling rights, an en passant
// capture that can be made, White to move); the replay keeps the pieces' part up to date move by
// move and adds the state's part of each position. Only the square contents, the side to move,
// the castling states and the en passant squares of the board are read.

// The pieces' part of the key of board's position.
std::uint64_t polyglotPiecesKey(const Board& board);
// The state's part: castling rights, the en passant file when a pawn of the side to move can take
// the pawn that has just advanced two squares, and White to move.
std::uint64_t polyglotStateKey(const Board& board);
// The whole key of board's position.
inline std::uint64_t polyglotKey(const Board& board) {
    return polyglotPiecesKey(board) ^ polyglotStateKey(board);
}
// What move, played from board's position, changes in the pieces' part of the key.
std::uint64_t polyglotPiecesChange(const Board& board, const Move& move);
// The move's code: destination file and row in bits 0-5, origin file and row in bits 6-11, the
// promotion (1 knight ... 4 queen) in bits 12-14; castling as the king taking its own rook.
std::uint16_t polyglotMoveCode(const Board& board, const Move& move);
