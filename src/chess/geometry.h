#pragma once

#include <cstdint>

#include "chess/bitboard.h"
#include "chess/types.h"

// Tables built once at start-up by initMasks and initGeometry, read-only afterwards.

// A square's mask in the plain and the three rotated bitboards, with ready complements.
struct MaskRecord {
    Bitboard mask;
    Bitboard maskA1H8;
    Bitboard maskA8H1;
    Bitboard mask90;
    Bitboard clearMask;
    Bitboard clearMaskA1H8;
    Bitboard clearMaskA8H1;
    Bitboard clearMask90;
};

// Where a square's diagonal lies in a rotated occupancy and where its blocker entries start.
struct DiagonalInfo {
    int row;         // rotated byte holding the diagonal
    int shift;       // 0 for the byte's first diagonal, row + 1 for its second
    int position;    // the square's place along the diagonal
    int lengthMask;  // (1 << length) - 1
    const Bitboard* table;
};

// The whole line two squares share, as the line a rook mover moves along (a rank or a file) or
// as the one a bishop mover moves along (a diagonal); the other is empty, and both are when the
// squares share no line.
struct SharedLine {
    Bitboard rookLine;
    Bitboard bishopLine;
};

constexpr int PatternCount = 36;
constexpr int DiagonalTableSize = 220;

extern MaskRecord MaskRecords[64];
// Lowest set bit of each 16-bit value (0 for 0); null before initMasks and after freeMasks.
extern int* FirstBit;

// Indexed 1..8; entry 0 stays empty so that index 8 lies inside the array.
extern Bitboard FileMask[9];
extern Bitboard RankMask[9];
extern Bitboard KnightAttacks[64];
extern Bitboard KingAttacks[64];
// [sq][c]: the squares from which a pawn of colour c attacks sq.
extern Bitboard PawnAttacks[64][2];
// [c][kind][sq]: the squares from which a pawn, knight or king of colour c attacks sq with its
// step (PawnAttacks, KnightAttacks, KingAttacks); none for the other kinds, whose attacks run
// along lines.
extern Bitboard StepAttackers[2][8][64];
extern Bitboard DiagonalA1H8[64];
extern Bitboard DiagonalA8H1[64];
// [sq][line]: the four lines through sq (rank, file, a1-h8 and a8-h1 diagonals, the order of the
// slider lookups' Line), sq included; the masks above by the line's number. A fifth entry, empty,
// stands for no line.
extern Bitboard LineMasks[64][5];
// Step from a towards b along a shared line (+-1, +-8, +-7, +-9), 0 when none or a == b.
constexpr int directionBetween(Square a, Square b) {
    if (a == b) return 0;
    const int ra = a / 8, fa = a % 8, rb = b / 8, fb = b % 8;
    const int sign = b > a ? 1 : -1;
    if (ra == rb) return sign;
    if (fa == fb) return 8 * sign;
    if (ra + fa == rb + fb) return 7 * sign;
    if (ra - fa == rb - fb) return 9 * sign;
    return 0;
}
// directionBetween by square and square.
extern int8_t Direction[64][64];
// [a][b]: the line a and b share, by the sliders that move along it (none when a == b).
extern SharedLine SharedLines[64][64];

// Blocker patterns: for an 8-bit occupancy and a position, the nearest occupied position below
// and above it.
extern uint8_t PatternIndex[256][8];
extern uint8_t PatternBlockers[64];
extern Bitboard HFileBlockers[64];

extern DiagonalInfo DiagonalInfoA1H8[64];
extern DiagonalInfo DiagonalInfoA8H1[64];
extern Bitboard DiagonalBlockersA1H8[DiagonalTableSize];
extern Bitboard DiagonalBlockersA8H1[DiagonalTableSize];

// Fills MaskRecords and FirstBit. Calling it again is harmless.
void initMasks();
// Fills every other table; needs initMasks. Calling it again rebuilds the same tables.
void initGeometry();
// Releases FirstBit.
void freeMasks();
