#pragma once

#include <cstdint>

#include "chess/words.h"

// A 64-bit Zobrist code held as two words, low word first; bit 0 is set when Black is to move.
struct HashCode {
    uint32_t lo = 0;
    uint32_t hi = 0;

    static constexpr HashCode fromValue(uint64_t v) { return HashCode{lowWord(v), highWord(v)}; }
    constexpr uint64_t value() const { return joinWords(lo, hi); }
    constexpr HashCode operator^(const HashCode& o) const { return fromValue(value() ^ o.value()); }
    constexpr HashCode& operator^=(const HashCode& o) { return *this = *this ^ o; }
    constexpr bool operator==(const HashCode&) const = default;

    // The code with bit 0 telling the side to move.
    constexpr HashCode withSideToMove(bool blackToMove) const {
        return fromValue((value() & ~uint64_t{1}) | (blackToMove ? 1 : 0));
    }
};
