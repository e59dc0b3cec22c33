#include "engine/memory/hash_table.h"

#include "engine/memory/failure_report.h"

// The failure report names this source by the short name the engine has always printed.
constexpr const char* HashSourceName = "HASH";
constexpr int ConstructionCheckLine = 112;
constexpr int FindProbeLine = 137;
constexpr int InsertProbeLine = 159;

HashTable::HashTable(std::uint32_t size, std::uint32_t limit)
    : my_size(size), entryLimit(limit), buckets(nullptr), entryCount(0) {
    // No bucket could be chosen, and the probe's division would be undefined.
    if (my_size == 0) reportAssertionFailure("my_size > 0", HashSourceName, ConstructionCheckLine);
    buckets = new HashChain*[my_size]();
    // About 16 slots per record the table may hold keeps a search for a new key from walking a
    // chain in all but a few percent of cases; 2^20 slots (128 KB) at most.
    int bits = 6;
    while (bits < 20 && (std::uint64_t{1} << bits) < std::uint64_t{entryLimit} * 16) ++bits;
    presence = std::make_unique<std::uint64_t[]>((std::size_t{1} << bits) / 64);
    presenceShift = 64 - bits;
}

HashTable::~HashTable() {
    for (std::uint32_t bucket = 0; bucket < my_size; ++bucket) {
        delete buckets[bucket];
        buckets[bucket] = nullptr;
    }
    entryCount = 0;
    delete[] buckets;
    while (nodeBlocks != nullptr) {
        HashNodeBlock* next = nodeBlocks->next;
        delete nodeBlocks;
        nodeBlocks = next;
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
        nodeBlocks = new HashNodeBlock{nodeBlocks, {}};
        nodesCarved = 0;
    }
    return &nodeBlocks->nodes[nodesCarved++];
}

HashEntry* HashTable::find(const HashEntry& target) {
    const std::uint64_t key = target.key();
    const HashChain* chain = buckets[bucketFor(key, FindProbeLine)];
    if (chain == nullptr || !mayHold(key)) return nullptr;
    for (const HashChainNode* node = chain->head; node != nullptr; node = node->next) {
        if (node->key == key && node->entry->equals(target)) return node->entry;
    }
    return nullptr;
}

bool HashTable::insert(HashEntry* entry, bool checkDuplicates) {
    if (entryCount >= entryLimit) return false;
    const std::uint64_t key = entry->key();
    HashChain*& chain = buckets[bucketFor(key, InsertProbeLine)];
    if (chain != nullptr && checkDuplicates && mayHold(key)) {
        for (const HashChainNode* node = chain->head; node != nullptr; node = node->next) {
            if (node->key == key && node->entry->equals(*entry)) return false;
        }
    }
    if (chain == nullptr) chain = new HashChain;

    HashChainNode* node = newNode();
    *node = {nullptr, chain->head, entry, key};
    if (chain->head != nullptr) {
        chain->head->previous = node;
    } else {
        chain->tail = node;
    }
    chain->head = node;
    notePresent(key);
    ++entryCount;
    return true;
}
