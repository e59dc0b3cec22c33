#pragma once

#include <cstdint>

#include "chess/hash_code.h"
#include "chess/words.h"

// The exclusive or of the hash codes of every position a game's moves reached (the starting
// position excluded): a game without moves has signature 0. Its two 32-bit halves, low half
// first, are held as one 64-bit word, as the hash code is, so that folding in a position is one
// exclusive or.
struct GameSignature {
    uint64_t bits = 0;

    constexpr GameSignature() = default;
    constexpr GameSignature(uint32_t lo, uint32_t hi) : bits(joinWords(lo, hi)) {}

    void fold(const HashCode& code) { bits ^= code.value(); }
    constexpr uint64_t value() const { return bits; }
    constexpr uint32_t lo() const { return lowWord(bits); }
    constexpr uint32_t hi() const { return highWord(bits); }
    bool operator==(const GameSignature&) const = default;
};
