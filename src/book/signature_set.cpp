#include "book/signature_set.h"

namespace {

// 1024 slots (8 KB) to start with: a small file's games never make the array grow.
constexpr int FirstSlotBits = 10;

// Three quarters of the slots at most are used: a probe for a signature not held, the usual case,
// then ends after a few slots, nearly always in the cache line it started in.
constexpr std::size_t mostUsed(int slotBits) { return (std::size_t{3} << slotBits) / 4; }

std::unique_ptr<uint64_t[]> emptySlots(int slotBits) {
    return std::make_unique<uint64_t[]>(std::size_t{1} << slotBits);
}

}  // namespace

SignatureSet::SignatureSet() : slots_(emptySlots(FirstSlotBits)), slotBits_(FirstSlotBits) {}

std::size_t SignatureSet::probe(uint64_t signature) const {
    const std::size_t mask = slotCount() - 1;
    std::size_t slot = homeOf(signature);
    // Never endless: some slot is always empty.
    while (slots_[slot] != signature && slots_[slot] != 0) slot = (slot + 1) & mask;
    return slot;
}

bool SignatureSet::contains(uint64_t signature) const {
    if (signature == 0) return holdsZero_;
    return slots_[probe(signature)] != 0;
}

bool SignatureSet::insert(uint64_t signature) {
    if (signature == 0) {
        if (holdsZero_) return false;
        holdsZero_ = true;
        return true;
    }
    std::size_t slot = probe(signature);
    if (slots_[slot] != 0) return false;
    if (count_ == mostUsed(slotBits_)) {
        grow();
        slot = probe(signature);
    }
    slots_[slot] = signature;
    ++count_;
    return true;
}

void SignatureSet::grow() {
    const std::size_t oldCount = slotCount();
    std::unique_ptr<uint64_t[]> old = std::move(slots_);
    ++slotBits_;
    slots_ = emptySlots(slotBits_);
    for (std::size_t i = 0; i < oldCount; ++i) {
        if (old[i] != 0) slots_[probe(old[i])] = old[i];
    }
}
