#include "engine/memory/hash_table.h"

#include <algorithm>
#include <bit>

#include "engine/memory/failure_report.h"

// The failure report names this source by the short name the engine has always printed.
constexpr const char* HashSourceName = "HASH";
constexpr int ConstructionCheckLine = 112;
constexpr int FindProbeLine = 137;
constexpr int InsertProbeLine = 159;

namespace {

// The smallest prime not below n (n at least 2): a growing table keeps prime bucket counts, as
// the fixed ones do.
std::uint32_t primeFrom(std::uint64_t n) {
    for (;; ++n) {
        bool prime = n >= 2;
        for (std::uint64_t divisor = 2; prime && divisor * divisor <= n; ++divisor)
            prime = n % divisor != 0;
        if (prime) return static_cast<std::uint32_t>(n);
    }
}

// Records a table of this many buckets holds before it grows; a table past a billion buckets
// (beyond any count of records it could take) stops growing.
std::uint32_t growthPoint(BucketGrowth growth, std::uint32_t size) {
    if (growth == BucketGrowth::Fixed) return UINT32_MAX;
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(std::uint64_t{size} * HashMaxLoad, UINT32_MAX));
}

}  // namespace

HashTable::HashTable(std::uint32_t size, std::uint32_t limit, BucketGrowth growthRule)
    : my_size(size), entryLimit(limit), buckets(nullptr), entryCount(0), growth(growthRule) {
    // No bucket could be chosen, and the probe's division would be undefined.
    if (my_size == 0) reportAssertionFailure("my_size > 0", HashSourceName, ConstructionCheckLine);
    buckets = new HashChain[my_size]();
    growAt = growthPoint(growth, my_size);
    resetPresence();
}

void HashTable::resetPresence() {
    // About 16 slots per record the table may hold keeps a search for a new key from walking a
    // chain in all but a few percent of cases. A fixed table takes 2^20 slots (128 KB) at most,
    // its chains are long past that anyway; a growing one's follow its buckets.
    const std::uint64_t records = std::min(entryLimit, growAt);
    const int mostBits = growth == BucketGrowth::Fixed ? 20 : 32;
    int bits = 6;
    while (bits < mostBits && (std::uint64_t{1} << bits) < records * 16) ++bits;
    presence = std::make_unique<std::uint64_t[]>((std::size_t{1} << bits) / 64);
    presenceShift = 64 - bits;
}

HashTable::~HashTable() { delete[] buckets; }

namespace {

// The bits of a room, a power of two: its place among the lists of arrays given back.
int roomBits(std::uint32_t room) { return std::countr_zero(room); }

// Blocks start small, for the small fixed tables, and double up to this many slots (64 KiB).
constexpr std::size_t LargestBlockSlots = 4096;

}  // namespace

HashSlot* HashTable::takeSlots(std::uint32_t room) {
    HashSlot*& given = freeSlots[roomBits(room)];
    if (given != nullptr) {
        HashSlot* slots = given;
        given = reinterpret_cast<HashSlot*>(static_cast<std::uintptr_t>(slots[0].key));
        return slots;
    }
    if (carvedLeft < room) {
        // The rest of the block goes to the arrays given back, in the largest rooms it holds.
        while (carvedLeft >= 2) {
            const std::size_t piece = std::bit_floor(carvedLeft);
            giveSlots(carved, static_cast<std::uint32_t>(piece));
            carved += piece;
            carvedLeft -= piece;
        }
        const std::size_t doubled = blockSlots == 0 ? 64 : blockSlots * 2;
        blockSlots = std::max<std::size_t>(room, std::min(doubled, LargestBlockSlots));
        slotBlocks.push_back(std::make_unique<HashSlot[]>(blockSlots));
        slotsHeld += blockSlots;
        carved = slotBlocks.back().get();
        carvedLeft = blockSlots;
    }
    HashSlot* slots = carved;
    carved += room;
    carvedLeft -= room;
    return slots;
}

void HashTable::giveSlots(HashSlot* slots, std::uint32_t room) {
    if (slots == nullptr) return;  // a chain that never had a record
    HashSlot*& given = freeSlots[roomBits(room)];
    slots[0].key = reinterpret_cast<std::uintptr_t>(given);
    given = slots;
}

std::uint32_t HashTable::bucketFor(std::uint64_t key, int reportLine) const {
    // Only the low word picks the bucket; the high word matters to equals alone.
    const std::uint32_t probe = static_cast<std::uint32_t>(key) % my_size;
    if (!(probe < my_size)) reportAssertionFailure("probe < my_size", HashSourceName, reportLine);
    return probe;
}

HashEntry* HashTable::search(const HashChain& chain, std::uint64_t key, const HashEntry& target) {
    for (std::uint32_t i = chain.count; i-- > 0;) {
        const HashSlot& slot = chain.slots[i];
        if (slot.key == key && slot.entry->equals(target)) return slot.entry;
    }
    return nullptr;
}

void HashTable::append(HashChain& chain, const HashSlot& slot) {
    if (chain.count == chain.room) {
        const std::uint32_t room = chain.room == 0 ? 2 : chain.room * 2;
        HashSlot* slots = takeSlots(room);
        std::copy(chain.slots, chain.slots + chain.count, slots);
        giveSlots(chain.slots, chain.room);
        chain.slots = slots;
        chain.room = room;
    }
    chain.slots[chain.count++] = slot;
    notePresent(slot.key);
}

HashEntry* HashTable::find(const HashEntry& target) {
    const std::uint64_t key = target.key();
    const HashChain& chain = buckets[bucketFor(key, FindProbeLine)];
    if (chain.count == 0 || !mayHold(key)) return nullptr;
    return search(chain, key, target);
}

bool HashTable::insert(HashEntry* entry, bool checkDuplicates) {
    if (entryCount >= entryLimit) return false;
    const std::uint64_t key = entry->key();
    HashChain& chain = buckets[bucketFor(key, InsertProbeLine)];
    if (chain.count > 0 && checkDuplicates && mayHold(key) && search(chain, key, *entry) != nullptr)
        return false;
    append(chain, HashSlot{key, entry});
    ++entryCount;
    if (entryCount > growAt) grow();
    return true;
}

void HashTable::grow() {
    const std::uint32_t oldSize = my_size;
    HashChain* old = buckets;
    my_size = primeFrom(std::uint64_t{my_size} * 2);
    buckets = new HashChain[my_size]();
    growAt = growthPoint(growth, my_size);
    resetPresence();
    // Equal records share a chain, old and new: taken oldest first, they keep their order.
    for (std::uint32_t bucket = 0; bucket < oldSize; ++bucket) {
        const HashChain& chain = old[bucket];
        for (std::uint32_t i = 0; i < chain.count; ++i)
            append(buckets[bucketFor(chain.slots[i].key, InsertProbeLine)], chain.slots[i]);
        giveSlots(chain.slots, chain.room);
    }
    delete[] old;
}

HashTableFootprint HashTable::footprint() const {
    HashTableFootprint bytes;
    bytes.buckets = std::size_t{my_size} * sizeof(HashChain);
    // The blocks' slots, in chains or free for the next ones.
    bytes.nodes = slotsHeld * sizeof(HashSlot);
    bytes.presence = (std::size_t{1} << (64 - presenceShift)) / 8;
    return bytes;
}
