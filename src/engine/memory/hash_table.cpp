#include "engine/memory/hash_table.h"

#include "engine/memory/failure_report.h"

// The failure report names this source by the short name the engine has always printed.
constexpr const char* HashSourceName = "HASH";
constexpr int ConstructionCheckLine = 112;
constexpr int FindProbeLine = 137;
constexpr int InsertProbeLine = 159;

HashTable::HashTable(std::uint32_t size, std::uint32_t limit)
    : my_size(size), entryLimit(limit), entryCount(0) {
    // No bucket could be chosen, and the probe's division would be undefined.
    if (my_size == 0) reportAssertionFailure("my_size > 0", HashSourceName, ConstructionCheckLine);
    buckets = std::make_unique<HashChain[]>(my_size);
}

HashTable::~HashTable() = default;

std::uint32_t HashTable::bucketFor(std::uint64_t key, int reportLine) const {
    // Only the low word picks the bucket; the high word matters to equals alone.
    const std::uint32_t probe = static_cast<std::uint32_t>(key) % my_size;
    if (!(probe < my_size)) reportAssertionFailure("probe < my_size", HashSourceName, reportLine);
    return probe;
}

HashEntry* HashTable::search(const HashChain& chain, std::uint64_t key, const HashEntry& target) {
    for (auto slot = chain.rbegin(); slot != chain.rend(); ++slot) {
        if (slot->key == key && slot->entry->equals(target)) return slot->entry;
    }
    return nullptr;
}

HashEntry* HashTable::find(const HashEntry& target) {
    const std::uint64_t key = target.key();
    return search(buckets[bucketFor(key, FindProbeLine)], key, target);
}

bool HashTable::insert(HashEntry* entry, bool checkDuplicates) {
    if (entryCount >= entryLimit) return false;
    const std::uint64_t key = entry->key();
    HashChain& chain = buckets[bucketFor(key, InsertProbeLine)];
    if (checkDuplicates && search(chain, key, *entry) != nullptr) return false;
    chain.push_back(HashSlot{key, entry});
    ++entryCount;
    return true;
}
