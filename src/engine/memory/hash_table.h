#pragma once

#include <cstdint>
#include <memory>

// Base of every record a HashTable links: a record is found by its unsigned 64-bit key. Records
// that are equal have equal keys.
class HashEntry {
  public:
    virtual ~HashEntry() = default;
    // True when both records denote the same thing; by default, when the full keys agree.
    virtual bool equals(const HashEntry& other) const { return key() == other.key(); }
    virtual std::uint64_t key() const = 0;

  protected:
    HashEntry() = default;
    HashEntry(const HashEntry&) = default;
    HashEntry& operator=(const HashEntry&) = default;
};

// One link of a bucket's chain, with a copy of its record's key: a search passes over records of
// other keys without touching them.
struct HashChainNode {
    HashChainNode* previous;
    HashChainNode* next;
    HashEntry* entry;
    std::uint64_t key;
};

// One bucket's doubly linked chain of records, newest first.
struct HashChain {
    HashChainNode* head = nullptr;
    HashChainNode* tail = nullptr;
};

// Chain nodes are taken from blocks of this many, never one by one.
constexpr int HashNodeBlockSize = 10;

// A block of chain nodes, kept in a list by the table that carved it.
struct HashNodeBlock {
    HashNodeBlock* next;
    HashChainNode nodes[HashNodeBlockSize];
};

// Chained table of records keyed by 64 bits, with a fixed bucket count and a limit on the
// records it accepts. It links records but never owns them.
class HashTable {
  public:
    // A bucket count of 0 is a broken invariant and ends the program through the failure report.
    HashTable(std::uint32_t size, std::uint32_t limit);
    // Removes the chains and the bucket array; the records are left to their owner.
    ~HashTable();

    HashTable(const HashTable&) = delete;
    HashTable& operator=(const HashTable&) = delete;

    // The stored record that equals target (the oldest of equal ones when duplicates were
    // refused, else the newest), or null.
    HashEntry* find(const HashEntry& target);
    // Links entry at the front of its bucket's chain. Refused (false, nothing changed) when the
    // table is full, or when checkDuplicates is set and an equal record is stored already.
    bool insert(HashEntry* entry, bool checkDuplicates);

    std::uint32_t bucketCount() const { return my_size; }
    std::uint32_t limit() const { return entryLimit; }
    std::uint32_t count() const { return entryCount; }

  private:
    std::uint32_t bucketFor(std::uint64_t key, int reportLine) const;
    HashChainNode* newNode();

    // One bit per slot of a mixed key: clear when no stored record has a key of that slot, so a
    // search for a new key (the usual case of the duplicate filter) mostly ends without walking
    // a chain through memory the rest of the run has long pushed out of the caches.
    std::uint32_t presenceSlot(std::uint64_t key) const {
        return static_cast<std::uint32_t>((key * 0x9E3779B97F4A7C15u) >> presenceShift);
    }
    bool mayHold(std::uint64_t key) const {
        const std::uint32_t slot = presenceSlot(key);
        return (presence[slot / 64] >> (slot % 64) & 1) != 0;
    }
    void notePresent(std::uint64_t key) {
        const std::uint32_t slot = presenceSlot(key);
        presence[slot / 64] |= std::uint64_t{1} << (slot % 64);
    }

    std::uint32_t my_size;
    std::uint32_t entryLimit;
    HashChain** buckets;
    std::uint32_t entryCount;

    std::unique_ptr<std::uint64_t[]> presence;
    int presenceShift = 0;  // 64 less the slot count's bits

    HashNodeBlock* nodeBlocks = nullptr;  // head is the block being carved
    int nodesCarved = HashNodeBlockSize;  // nodes taken from the head block
};
