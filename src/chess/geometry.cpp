/*
 * Computes the board lookup tables: square masks, step attacks, whole lines and the nearest
 * blockers on a line. Files, ranks, diagonals and step attacks are gathered first, since the
 * per-line tables copy them. Blocker patterns are then numbered, and that numbering is the offset
 * into the diagonal tables, whose entries are reached through each square's DiagonalInfo. The
 * results are globals, so the build order in initGeometry matters.
 */
#include "chess/geometry.h"

#include <bit>

#include "chess/rotation.h"
#include "chess/slider_attacks.h"
#include "chess/square_lists.h"

MaskRecord MaskRecords[64];
int* FirstBit = nullptr;
Bitboard FileMask[9];
Bitboard RankMask[9];
Bitboard KnightAttacks[64];
Bitboard KingAttacks[64];
Bitboard PawnAttacks[64][2];
Bitboard StepAttackers[2][8][64];
Bitboard DiagonalA1H8[64];
Bitboard DiagonalA8H1[64];
Bitboard LineMasks[64][5];
int8_t Direction[64][64];
SharedLine SharedLines[64][64];
uint8_t PatternIndex[256][8];
uint8_t PatternBlockers[64];
Bitboard HFileBlockers[64];
DiagonalInfo DiagonalInfoA1H8[64];
DiagonalInfo DiagonalInfoA8H1[64];
Bitboard DiagonalBlockersA1H8[DiagonalTableSize];
Bitboard DiagonalBlockersA8H1[DiagonalTableSize];

void initMasks() {
    for (int sq = 0; sq < 64; ++sq) {
        MaskRecord& r = MaskRecords[sq];
        r.mask = SquareMask[sq];
        r.maskA1H8 = SquareMask[RotateA1H8[sq]];
        r.maskA8H1 = SquareMask[RotateA8H1[sq]];
        r.mask90 = SquareMask[Rotate90[sq]];
        r.clearMask = ~r.mask;
        r.clearMaskA1H8 = ~r.maskA1H8;
        r.clearMaskA8H1 = ~r.maskA8H1;
        r.clearMask90 = ~r.mask90;
    }
    // Allocated on the first call or after freeMasks; a repeated call refills the same array.
    if (FirstBit == nullptr) FirstBit = new int[65536];
    // Set by hand because countr_zero of 0 is 32, the width of the type, not a bit number.
    FirstBit[0] = 0;
    for (int i = 1; i < 65536; ++i) FirstBit[i] = std::countr_zero(static_cast<unsigned>(i));
}

void freeMasks() {
    delete[] FirstBit;
    // Back to null, so a second freeMasks deletes nothing and initMasks can allocate again.
    FirstBit = nullptr;
}

static void addSlot(Bitboard& set, const SquareSlot& slot) {
    // A full list of eight has no EndOfList, so the count must end the loop too.
    for (int i = 0; i < 8 && slot[i] != EndOfList; ++i) set.set(slot[i]);
}

static void buildSquareTables() {
    for (int i = 0; i < 9; ++i) FileMask[i] = RankMask[i] = Bitboard{};
    for (Square sq = 0; sq < 64; ++sq) {
        FileMask[FileOf[sq]].set(sq);
        RankMask[RowOf[sq]].set(sq);
        KnightAttacks[sq].clearAll();
        addSlot(KnightAttacks[sq], KnightTargets[sq]);
        KingAttacks[sq].clearAll();
        addSlot(KingAttacks[sq], KingTargets[sq]);

        Bitboard black, white;
        // Row 0 is rank 8, so a black pawn attacking sq stands at a lower index. The file tests
        // stop a step from wrapping round the board's edge.
        if (FileOf[sq] != 1 && sq - 9 >= 0) black.set(sq - 9);
        if (FileOf[sq] != 8 && sq - 7 >= 0) black.set(sq - 7);
        if (FileOf[sq] != 1 && sq + 7 <= 63) white.set(sq + 7);
        if (FileOf[sq] != 8 && sq + 9 <= 63) white.set(sq + 9);
        PawnAttacks[sq][Black] = black;
        PawnAttacks[sq][White] = white;

        Bitboard a1h8 = SquareMask[sq];
        // A step of -7 goes one row up and one file right: from a7 (8) it adds b8 (1), then 1 - 7
        // is negative and the walk ends.
        for (Square s = sq; FileOf[s] != 8 && s - 7 >= 0; s -= 7) a1h8.set(s - 7);
        for (Square s = sq; FileOf[s] != 1 && s + 7 <= 63; s += 7) a1h8.set(s + 7);
        DiagonalA1H8[sq] = a1h8;
        Bitboard a8h1 = SquareMask[sq];
        for (Square s = sq; FileOf[s] != 1 && s - 9 >= 0; s -= 9) a8h1.set(s - 9);
        for (Square s = sq; FileOf[s] != 8 && s + 9 <= 63; s += 9) a8h1.set(s + 9);
        DiagonalA8H1[sq] = a8h1;

        for (Square t = 0; t < 64; ++t)
            Direction[sq][t] = static_cast<int8_t>(directionBetween(sq, t));
    }
    for (int c = 0; c < 2; ++c)
        for (int kind = 0; kind < 8; ++kind)
            for (Square sq = 0; sq < 64; ++sq)
                StepAttackers[c][kind][sq] = kind == Pawn     ? PawnAttacks[sq][c]
                                             : kind == Knight ? KnightAttacks[sq]
                                             : kind == King   ? KingAttacks[sq]
                                                              : Bitboard{};
    // Needs a loop of its own: a rank or file mask is complete only after the loop above has
    // passed its last square.
    for (Square sq = 0; sq < 64; ++sq) {
        LineMasks[sq][0] = RankMask[RowOf[sq]];
        LineMasks[sq][1] = FileMask[FileOf[sq]];
        LineMasks[sq][2] = DiagonalA1H8[sq];
        LineMasks[sq][3] = DiagonalA8H1[sq];
        LineMasks[sq][4] = Bitboard{};
    }
    for (Square a = 0; a < 64; ++a)
        for (Square b = 0; b < 64; ++b) {
            // The mask along Line::None is empty, so two squares that share no line get neither.
            const Line line = LineBetween[a][b];
            const Bitboard& mask = lineMask(a, line);
            SharedLines[a][b] =
                isStraight(line) ? SharedLine{mask, Bitboard{}} : SharedLine{Bitboard{}, mask};
        }
}

static void numberPatterns() {
    uint8_t below[64] = {};
    uint8_t above[64] = {};
    int count = 0;
    // The ascending order matters: a pattern whose bits lie below bit n first turns up at some o <
    // 2^n, so patterns that fit a shorter line get the lower numbers.
    for (int o = 0; o < 256; ++o) {
        for (int m = 0; m < 8; ++m) {
            uint8_t up = 0, down = 0;
            for (int i = m + 1; i < 8; ++i)
                if ((o >> i) & 1) {
                    up = static_cast<uint8_t>(1 << i);
                    break;
                }
            for (int i = m - 1; i >= 0; --i)
                if ((o >> i) & 1) {
                    down = static_cast<uint8_t>(1 << i);
                    break;
                }
            // Bit m itself is ignored: o = 41 (bits 0, 3, 5) with m = 3 gives down = 1, up = 32,
            // both = 33.
            const uint8_t both = up | down;
            int u = 0;
            // The sides are compared too, as a lone blocker below and the same one above are
            // separate patterns; this makes 36 in all.
            while (u < count && !(PatternBlockers[u] == both && below[u] == down && above[u] == up))
                ++u;
            if (u == count) {
                PatternBlockers[u] = both;
                below[u] = down;
                above[u] = up;
                ++count;
            }
            PatternIndex[o][m] = static_cast<uint8_t>(u);
        }
    }
    for (int u = 0; u < 64; ++u) {
        HFileBlockers[u].clearAll();
        if (u >= count) continue;
        // Bit i becomes row i of the h-file, so pattern 33 gives squares 7 and 47; fileBlockers
        // shifts them to the wanted file.
        for (int i = 0; i < 8; ++i)
            if ((PatternBlockers[u] >> i) & 1) HFileBlockers[u].set(8 * i + 7);
    }
}

// One diagonal of a rotated byte: squares unrotate[p][shift .. shift + length - 1].
static void addDiagonal(const std::array<std::array<int, 8>, 8>& unrotate, int p, int shift,
                        int length, DiagonalInfo* infos, Bitboard* table, int& used) {
    const Bitboard* start = table + used;
    for (int u = 0; u < PatternCount; ++u) {
        // Skipping leaves no holes, because the fitting patterns are numbered first. Entry u
        // therefore lies at start + u, as diagonalBlockers expects.
        if ((PatternBlockers[u] >> length) != 0) continue;
        Bitboard set;
        for (int c = 0; c < length; ++c)
            if ((PatternBlockers[u] >> c) & 1) set.set(unrotate[p][shift + c]);
        table[used++] = set;
    }
    for (int j = 0; j < length; ++j)
        infos[unrotate[p][shift + j]] = DiagonalInfo{p, shift, j, (1 << length) - 1, start};
}

static void buildDiagonalTables(const std::array<std::array<int, 8>, 8>& unrotate,
                                DiagonalInfo* infos, Bitboard* table) {
    int used = 0;
    // The diagonals fill 219 of the 220 entries; the last stays empty.
    for (int i = 0; i < DiagonalTableSize; ++i) table[i].clearAll();
    for (int p = 0; p < 8; ++p) addDiagonal(unrotate, p, 0, p + 1, infos, table, used);
    // Byte p holds a diagonal of p + 1 squares and, above it, one of 7 - p. For p = 7 the second
    // has no squares and adds just one empty entry.
    for (int p = 0; p < 8; ++p) addDiagonal(unrotate, p, p + 1, 7 - p, infos, table, used);
}

void initGeometry() {
    buildSquareTables();
    // Must precede the diagonal tables: with PatternBlockers still zero, every pattern would seem
    // to fit every diagonal, and 16 * 36 entries would overrun the table.
    numberPatterns();
    buildDiagonalTables(UnrotateA1H8, DiagonalInfoA1H8, DiagonalBlockersA1H8);
    buildDiagonalTables(UnrotateA8H1, DiagonalInfoA8H1, DiagonalBlockersA8H1);
}
