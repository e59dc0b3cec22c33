#pragma once

#include <bit>
#include <cstdint>

// A 64-bit Zobrist code held as two words, low word first; bit 0 is set when Black is to move.
struct HashCode {
    uint32_t lo = 0;
    uint32_t hi = 0;

    // On little-endian machines lo already is the low half of the 64-bit view.
    static constexpr HashCode fromValue(uint64_t v) {
        if constexpr (std::endian::native == std::endian::little) return std::bit_cast<HashCode>(v);
        return HashCode{static_cast<uint32_t>(v), static_cast<uint32_t>(v >> 32)};
    }
    constexpr uint64_t value() const {
        if constexpr (std::endian::native == std::endian::little)
            return std::bit_cast<uint64_t>(*this);
        return (static_cast<uint64_t>(hi) << 32) | lo;
    }
    constexpr HashCode operator^(const HashCode& o) const { return fromValue(value() ^ o.value()); }
    constexpr HashCode& operator^=(const HashCode& o) { return *this = *this ^ o; }
    constexpr bool operator==(const HashCode&) const = default;
};
