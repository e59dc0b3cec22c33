#pragma once

#include <cstdint>

// A 64-bit value and the two 32-bit words that hold it, low word first. Written as shifts rather
// than as a reinterpretation of a record of two words, so that the compiler keeps such a value
// in one register and loads and stores it as one 64-bit word; a reinterpreted record is split
// into its halves and put together again in memory.
constexpr uint64_t joinWords(uint32_t lo, uint32_t hi) { return (uint64_t{hi} << 32) | lo; }
constexpr uint32_t lowWord(uint64_t v) { return static_cast<uint32_t>(v); }
constexpr uint32_t highWord(uint64_t v) { return static_cast<uint32_t>(v >> 32); }
