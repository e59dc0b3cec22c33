#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "chess/squares.h"
#include "chess/words.h"

// A set of squares: bit n of the low word is square n (0-31), bit n of the high word is square
// 32 + n. The two words are held as one 64-bit word, low word first in memory on the machines we
// build for: a compiler splits a record of two 32-bit words into its halves and puts them
// together again through memory, which stalls the processor on every set the attack lookups read.
struct Bitboard {
    uint64_t bits = 0;

    static constexpr Bitboard fromValue(uint64_t v) { return Bitboard{v}; }
    constexpr uint64_t value() const { return bits; }
    constexpr uint32_t lo() const { return lowWord(bits); }
    constexpr uint32_t hi() const { return highWord(bits); }

    constexpr void clearAll() { *this = Bitboard{}; }
    constexpr void set(Square sq) { *this = fromValue(value() | (uint64_t{1} << sq)); }
    constexpr void clear(Square sq) { *this = fromValue(value() & ~(uint64_t{1} << sq)); }
    constexpr bool isSet(Square sq) const { return (value() >> sq) & 1; }
    constexpr bool isEmpty() const { return value() == 0; }
    constexpr Square firstSquare() const {
        const uint64_t v = value();
        return v == 0 ? InvalidSquare : static_cast<Square>(std::countr_zero(v));
    }
    // Removes and returns the lowest square (InvalidSquare when empty).
    constexpr Square popFirst() {
        const Square sq = firstSquare();
        const uint64_t v = value();
        *this = fromValue(v & (v - 1));
        return sq;
    }
    // Removes and returns the highest square (InvalidSquare when empty).
    constexpr Square popLast() {
        const uint64_t v = value();
        if (v == 0) return InvalidSquare;
        const Square sq = static_cast<Square>(63 - std::countl_zero(v));
        clear(sq);
        return sq;
    }
    constexpr int count() const { return std::popcount(value()); }
    // Whether the set holds two squares or more, without counting them.
    constexpr bool hasSeveral() const {
        const uint64_t v = value();
        return (v & (v - 1)) != 0;
    }
    constexpr bool intersects(const Bitboard& o) const { return (value() & o.value()) != 0; }
    constexpr Bitboard andNot(const Bitboard& o) const { return fromValue(value() & ~o.value()); }

    constexpr Bitboard operator&(const Bitboard& o) const { return fromValue(value() & o.value()); }
    constexpr Bitboard operator|(const Bitboard& o) const { return fromValue(value() | o.value()); }
    constexpr Bitboard operator^(const Bitboard& o) const { return fromValue(value() ^ o.value()); }
    constexpr Bitboard operator~() const { return fromValue(~value()); }
    constexpr Bitboard& operator&=(const Bitboard& o) { return *this = *this & o; }
    constexpr Bitboard& operator|=(const Bitboard& o) { return *this = *this | o; }
    constexpr Bitboard& operator^=(const Bitboard& o) { return *this = *this ^ o; }
    constexpr bool operator==(const Bitboard&) const = default;
};

// The byte of a set's word that holds the square's rank: rank 8 in byte 0 ... rank 1 in byte 7.
constexpr int byteOf(Square sq) { return 7 - rankOf(sq); }

// The one-square sets, by square.
inline constexpr std::array<Bitboard, 64> SquareMask = [] {
    std::array<Bitboard, 64> t{};
    for (int sq = 0; sq < 64; ++sq) t[sq] = Bitboard::fromValue(uint64_t{1} << sq);
    return t;
}();

// Every square when yes, none when not: a set chosen by a condition without a branch.
constexpr Bitboard allOrNone(bool yes) { return Bitboard::fromValue(-static_cast<uint64_t>(yes)); }
