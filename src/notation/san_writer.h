#pragma once

#include "chess/bitboard.h"
#include "chess/board.h"
#include "chess/move.h"
#include "chess/square_names.h"
#include "chess/types.h"

// Writing one move as Standard Algebraic Notation for the position it is played from.

// Room the caller gives writeSan; the longest text takes 8 bytes with its terminator.
constexpr int SanBufferSize = 20;

// What a caller already knows of a move it has written: whether the move gives check, and, when
// the SAN reader found them, the pieces of the mover's kind that reach its destination.
struct MoveFacts {
    bool givesCheck = false;
    bool sameKindKnown = false;
    Bitboard sameKind;
};

// Writes move, played from board's position, into out (SanBufferSize bytes): piece letter, the
// origin file, rank or square when another piece of the kind reaches the destination, "x", the
// destination, "=Q" for promotions, "O-O"/"O-O-O", then "+" or "#". NullMove is "(null)". The
// board is not changed, and the evasion list of the mate test is the call's own, so threads may
// write moves at the same time. Returns the text's length.
int writeSan(const Board& board, const Move& move, char* out);

// The same, with what the caller knows of the move instead of finding it out again.
int writeSan(const Board& board, const Move& move, char* out, const MoveFacts& facts);

// writeSan's text without its check or mate mark (facts.givesCheck plays no part), for a caller
// that makes the move and then asks writeCheckMark on the position it led to.
int writeMoveText(const Board& board, const Move& move, char* out, const MoveFacts& facts);

// The same for a move that is not NullMove, such as one just read as legal.
int writePlayedMoveText(const Board& board, const Move& move, char* out, const MoveFacts& facts);

// The check or mate mark of a move, written from the position it led to, `after`: "+" when the
// side to move there is in check and has an evasion, "#" when it has none, nothing when it is not
// in check; then the terminator. Returns the mark's length (0 or 1). The check answer is worked
// out when after does not know it yet, and kept there.
int writeCheckMark(Board& after, char* out);

// Whether the side to move is checkmated: in check and without an evasion.
bool isCheckmated(Board& board);
