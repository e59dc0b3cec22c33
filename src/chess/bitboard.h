#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "chess/types.h"

// A set of squares: bit n of lo is square n (0-31), bit n of hi is square 32 + n.
// The operations go through one 64-bit view so that they compile to single 64-bit instructions.
struct alignas(8) Bitboard {
    uint32_t lo = 0;
    uint32_t hi = 0;

    // On little-endian machines lo already is the low half of the 64-bit view.
    static constexpr Bitboard fromValue(uint64_t v) {
        if constexpr (std::endian::native == std::endian::little) return std::bit_cast<Bitboard>(v);
        return Bitboard{static_cast<uint32_t>(v), static_cast<uint32_t>(v >> 32)};
    }
    constexpr uint64_t value() const {
        if constexpr (std::endian::native == std::endian::little)
            return std::bit_cast<uint64_t>(*this);
        return (static_cast<uint64_t>(hi) << 32) | lo;
    }

    constexpr void clearAll() { *this = Bitboard{}; }
    constexpr void set(Square sq) { *this = fromValue(value() | (uint64_t{1} << sq)); }
    constexpr void clear(Square sq) { *this = fromValue(value() & ~(uint64_t{1} << sq)); }
    constexpr bool isSet(Square sq) const { return (value() >> sq) & 1; }
    constexpr bool isEmpty() const { return value() == 0; }
    constexpr Square firstSquare() const {
        const uint64_t v = value();
        return v == 0 ? InvalidSquare : std::countr_zero(v);
    }
    // Removes and returns the lowest square (InvalidSquare when empty).
    constexpr Square popFirst() {
        const Square sq = firstSquare();
        const uint64_t v = value();
        *this = fromValue(v & (v - 1));
        return sq;
    }
    constexpr int count() const { return std::popcount(value()); }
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

// The one-square sets, by square.
inline constexpr std::array<Bitboard, 64> SquareMask = [] {
    std::array<Bitboard, 64> t{};
    for (int sq = 0; sq < 64; ++sq) t[sq] = Bitboard::fromValue(uint64_t{1} << sq);
    return t;
}();
