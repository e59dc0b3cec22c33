#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// SignatureSet: distinct 64-bit game signatures, each held once in one flat array of slots
// (open addressing, linear probing). The array doubles whenever it would be more than three
// quarters full, so it takes between 10.7 and 21.3 bytes a signature once past its first size.
// An empty slot holds 0; signature 0 (a game without moves) is kept aside as a flag.
class SignatureSet {
  public:
    SignatureSet();

    // Whether the signature is held.
    bool contains(uint64_t signature) const;
    // Adds the signature; false, and nothing changed, when it is held already.
    bool insert(uint64_t signature);

    std::size_t size() const { return count_ + (holdsZero_ ? 1 : 0); }
    std::size_t slotCount() const { return std::size_t{1} << slotBits_; }
    // The bytes of the slot array, which is all the set holds.
    std::size_t memoryBytes() const { return slotCount() * sizeof(uint64_t); }

  private:
    // Where a signature's probe starts: the top bits of a multiplicative mix, so that signatures
    // alike in their low bits still spread over the whole array.
    std::size_t homeOf(uint64_t signature) const {
        return static_cast<std::size_t>((signature * 0x9E3779B97F4A7C15ull) >> (64 - slotBits_));
    }
    // The slot that holds the signature (not 0), or the empty slot where its probe ends.
    std::size_t probe(uint64_t signature) const;
    // Twice the slots, every signature moved over.
    void grow();

    std::unique_ptr<uint64_t[]> slots_;
    int slotBits_;
    std::size_t count_ = 0;  // signatures in the slots
    bool holdsZero_ = false;
};
