#pragma once

#include <cstdint>

#include "chess/words.h"

// A 64-bit Zobrist code: bit 0 is set when Black is to move. Its two 32-bit words, low word first,
// are held as one 64-bit word, which has the same bytes in memory on the machines we build for: a
// record of two words is split into its halves and put together again through memory on every
// update of the code, as with Bitboard.
struct HashCode {
    uint64_t bits = 0;

    constexpr HashCode() = default;
    // The code of the two words, low word first (as the generated opening table writes them).
    constexpr HashCode(uint32_t lo, uint32_t hi) : bits(joinWords(lo, hi)) {}

    static constexpr HashCode fromValue(uint64_t v) {
        HashCode h;
        h.bits = v;
        return h;
    }
    constexpr uint64_t value() const { return bits; }
    constexpr uint32_t lo() const { return lowWord(bits); }
    constexpr uint32_t hi() const { return highWord(bits); }
    constexpr HashCode operator^(const HashCode& o) const { return fromValue(bits ^ o.bits); }
    constexpr HashCode& operator^=(const HashCode& o) { return *this = *this ^ o; }
    constexpr bool operator==(const HashCode&) const = default;

    // The code with bit 0 telling the side to move: blackToMove is 1 when Black is to move, 0
    // when White is (a bool, or a colour whose value is that bit).
    constexpr HashCode withSideToMove(unsigned blackToMove) const {
        return fromValue((bits & ~uint64_t{1}) | (blackToMove & 1u));
    }
};
