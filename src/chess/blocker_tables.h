#pragma once

#include <array>
#include <cstdint>

#include "chess/bitboard.h"
#include "chess/rotation.h"
#include "chess/squares.h"

// The tables from which the slider lookups read the nearest occupied squares along a line of 8
// positions (a rank, a file, or a byte of a rotated occupancy). Constant, built by the compiler.

// A line's blocker pattern, for one position m in it and the occupied positions: the nearest
// occupied position below m and the nearest above it (m itself does not count), each perhaps
// absent. The patterns are numbered in the order that occupancy o = 0 ... 255, then m = 0 ... 7,
// first meets them, so the patterns that fit in the lowest k positions come first for every k:
// the first 2, 4, 7, 11, 16, 22, 29 and 36 fit in 1, 2 ... 8 positions. The diagonal tables rely
// on that.
constexpr int PatternCount = 36;

// Every pattern: its number by occupancy byte and position, and its blockers as a bit set.
struct BlockerPatterns {
    std::array<std::array<uint8_t, 8>, 256> index{};
    std::array<uint8_t, 64> blockers{};  // room for 64, PatternCount filled
};

constexpr BlockerPatterns numberPatterns() {
    BlockerPatterns p;
    // A pattern is its pair of blockers; two with the same set split otherwise are two.
    std::array<uint8_t, 64> below{};
    std::array<uint8_t, 64> above{};
    int count = 0;
    for (int o = 0; o < 256; ++o) {
        for (int m = 0; m < 8; ++m) {
            uint8_t up = 0, down = 0;
            for (int i = m + 1; i < 8 && up == 0; ++i)
                if ((o >> i) & 1) up = static_cast<uint8_t>(1 << i);
            for (int i = m - 1; i >= 0 && down == 0; --i)
                if ((o >> i) & 1) down = static_cast<uint8_t>(1 << i);
            int u = 0;
            while (u < count && !(below[u] == down && above[u] == up)) ++u;
            if (u == count) {
                p.blockers[u] = up | down;
                below[u] = down;
                above[u] = up;
                ++count;
            }
            p.index[o][m] = static_cast<uint8_t>(u);
        }
    }
    return p;
}

inline constexpr BlockerPatterns Patterns = numberPatterns();

// [occupancy byte][position]: the number of the pattern.
inline constexpr const std::array<std::array<uint8_t, 8>, 256>& PatternIndex = Patterns.index;
// [pattern]: its blocker positions as a bit set.
inline constexpr const std::array<uint8_t, 64>& PatternBlockers = Patterns.blockers;

// [pattern]: its blockers laid onto the h-file, position i on the square of byte i; a shift right
// by 7 - file moves them onto that file without leaving their bytes.
inline constexpr std::array<Bitboard, 64> HFileBlockers = [] {
    std::array<Bitboard, 64> t{};
    for (int u = 0; u < PatternCount; ++u)
        for (int i = 0; i < 8; ++i)
            if ((PatternBlockers[u] >> i) & 1) t[u].set(squareAt(7, 7 - i));
    return t;
}();

// Where a square's diagonal lies in a rotated occupancy and where its blocker entries start.
struct DiagonalInfo {
    uint8_t byte;        // rotated byte holding the diagonal
    uint8_t shift;       // 0 for the byte's first diagonal, byte + 1 for its second
    uint8_t position;    // the square's place along the diagonal
    uint8_t lengthMask;  // (1 << length) - 1
    const Bitboard* table;
};

// A rotation's bytes and bits by square (UnrotateA1H8, UnrotateA8H1).
using Unrotation = std::array<std::array<Square, 8>, 8>;

// Where one diagonal lies in its rotated byte.
struct DiagonalPlace {
    int byte;
    int shift;
    int length;
};

// Each rotated byte p holds one diagonal of p + 1 squares from bit 0 and one of 7 - p squares from
// bit p + 1 (none for p = 7). Their blocks stand in this order in a rotation's table: the first
// diagonals, then the second ones.
inline constexpr std::array<DiagonalPlace, 16> DiagonalPlaces = [] {
    std::array<DiagonalPlace, 16> t{};
    for (int p = 0; p < 8; ++p) {
        t[p] = {p, 0, p + 1};
        t[8 + p] = {p, p + 1, 7 - p};
    }
    return t;
}();

// Each diagonal has a block of one entry per pattern that fits in its length, in pattern order;
// 219 entries in all (the empty diagonal gets one, for the pattern without blockers).
constexpr int DiagonalTableSize = 220;

constexpr bool patternFits(int u, int length) { return (PatternBlockers[u] >> length) == 0; }

// The blocker entries of a rotation: for each diagonal and pattern, the squares of its blockers.
constexpr std::array<Bitboard, DiagonalTableSize> makeDiagonalBlockers(const Unrotation& unrotate) {
    std::array<Bitboard, DiagonalTableSize> table{};
    int used = 0;
    for (const DiagonalPlace& d : DiagonalPlaces)
        for (int u = 0; u < PatternCount; ++u) {
            if (!patternFits(u, d.length)) continue;
            for (int c = 0; c < d.length; ++c)
                if ((PatternBlockers[u] >> c) & 1) table[used].set(unrotate[d.byte][d.shift + c]);
            ++used;
        }
    return table;
}

// Each square's place on its diagonal, with the start of the diagonal's block in table.
constexpr std::array<DiagonalInfo, 64> makeDiagonalInfos(const Unrotation& unrotate,
                                                         const Bitboard* table) {
    std::array<DiagonalInfo, 64> infos{};
    int start = 0;
    for (const DiagonalPlace& d : DiagonalPlaces) {
        for (int j = 0; j < d.length; ++j)
            infos[unrotate[d.byte][d.shift + j]] = DiagonalInfo{
                static_cast<uint8_t>(d.byte), static_cast<uint8_t>(d.shift),
                static_cast<uint8_t>(j), static_cast<uint8_t>((1 << d.length) - 1), table + start};
        for (int u = 0; u < PatternCount; ++u) start += patternFits(u, d.length);
    }
    return infos;
}

inline constexpr std::array<Bitboard, DiagonalTableSize> DiagonalBlockersA1H8 =
    makeDiagonalBlockers(UnrotateA1H8);
inline constexpr std::array<Bitboard, DiagonalTableSize> DiagonalBlockersA8H1 =
    makeDiagonalBlockers(UnrotateA8H1);
inline constexpr std::array<DiagonalInfo, 64> DiagonalInfoA1H8 =
    makeDiagonalInfos(UnrotateA1H8, DiagonalBlockersA1H8.data());
inline constexpr std::array<DiagonalInfo, 64> DiagonalInfoA8H1 =
    makeDiagonalInfos(UnrotateA8H1, DiagonalBlockersA8H1.data());
