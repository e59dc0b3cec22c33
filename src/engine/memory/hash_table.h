#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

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

// One stored record with a copy of its key: a search passes over records of other keys without
// touching them.
struct HashSlot {
    std::uint64_t key;
    HashEntry* entry;
};

// One bucket's chain: its records, oldest first, side by side, so that a search reads a few cache
// lines rather than following a link per record.
using HashChain = std::vector<HashSlot>;

// Chained table of records keyed by 64 bits, with a fixed bucket count and a limit on the records
// it accepts. It links records but never owns them.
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
    // Links entry into its bucket's chain as the newest. Refused (false, nothing changed) when the
    // table is full, or when checkDuplicates is set and an equal record is stored already.
    bool insert(HashEntry* entry, bool checkDuplicates);

    std::uint32_t count() const { return entryCount; }

  private:
    std::uint32_t bucketFor(std::uint64_t key, int reportLine) const;
    // The stored record of chain that equals target, the newest first, or null.
    static HashEntry* search(const HashChain& chain, std::uint64_t key, const HashEntry& target);

    std::uint32_t my_size;
    std::uint32_t entryLimit;
    std::unique_ptr<HashChain[]> buckets;  // my_size chains
    std::uint32_t entryCount;
};
