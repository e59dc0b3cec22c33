#include "engine/memory/hash_table.h"

#include <algorithm>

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
    buckets = new HashChainNode*[my_size]();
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

HashTable::~HashTable() {
    delete[] buckets;
    while (firstBlock != nullptr) {
        HashNodeBlock* next = firstBlock->next;
        delete firstBlock;
        firstBlock = next;
    }
}

std::uint32_t HashTable::bucketFor(std::uint64_t key, int reportLine) const {
    // Only the low word picks the bucket; the high word matters to equals alone.
    const std::uint32_t probe = static_cast<std::uint32_t>(key) % my_size;
    if (!(probe < my_size)) reportAssertionFailure("probe < my_size", HashSourceName, reportLine);
    return probe;
}

HashChainNode* HashTable::newNode() {
    if (nodesCarved == HashNodeBlockSize) {
        auto* block = new HashNodeBlock{nullptr, {}};
        (lastBlock != nullptr ? lastBlock->next : firstBlock) = block;
        lastBlock = block;
        nodesCarved = 0;
    }
    return &lastBlock->nodes[nodesCarved++];
}

HashEntry* HashTable::find(const HashEntry& target) {
    const std::uint64_t key = target.key();
    const HashChainNode* node = buckets[bucketFor(key, FindProbeLine)];
    if (node == nullptr || !mayHold(key)) return nullptr;
    for (; node != nullptr; node = node->next) {
        if (node->key == key && node->entry->equals(target)) return node->entry;
    }
    return nullptr;
}

bool HashTable::insert(HashEntry* entry, bool checkDuplicates) {
    if (entryCount >= entryLimit) return false;
    const std::uint64_t key = entry->key();
    HashChainNode*& head = buckets[bucketFor(key, InsertProbeLine)];
    if (head != nullptr && checkDuplicates && mayHold(key)) {
        for (const HashChainNode* node = head; node != nullptr; node = node->next) {
            if (node->key == key && node->entry->equals(*entry)) return false;
        }
    }

    HashChainNode* node = newNode();
    node->entry = entry;
    node->key = key;
    linkFront(head, node);
    ++entryCount;
    if (entryCount > growAt) grow();
    return true;
}

void HashTable::grow() {
    my_size = primeFrom(std::uint64_t{my_size} * 2);
    HashChainNode** wider = new HashChainNode*[my_size]();
    delete[] buckets;
    buckets = wider;
    growAt = growthPoint(growth, my_size);
    resetPresence();
    // Oldest first, each to the front, as insert linked them: every chain ends as if its records
    // had come to this bucket count, equal ones (which always share a chain) newest first. The
    // nodes are read in the order they lie in memory.
    forEachNode([this](HashChainNode& node) {
        linkFront(buckets[bucketFor(node.key, InsertProbeLine)], &node);
    });
}

HashTableFootprint HashTable::footprint() const {
    std::size_t blocks = 0;
    for (const HashNodeBlock* block = firstBlock; block != nullptr; block = block->next) ++blocks;
    HashTableFootprint bytes;
    bytes.buckets = std::size_t{my_size} * sizeof(HashChainNode*);
    bytes.nodes = blocks * sizeof(HashNodeBlock);
    bytes.presence = (std::size_t{1} << (64 - presenceShift)) / 8;
    return bytes;
}
