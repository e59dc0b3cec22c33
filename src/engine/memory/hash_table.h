#pragma once

#include <array>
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

// One bucket's chain: its records, oldest first, side by side in an array of its own that grows as
// they come, so that a search reads a few cache lines rather than following a link per record.
struct HashChain {
    HashSlot* slots = nullptr;
    std::uint32_t count = 0;
    std::uint32_t room = 0;
};

// Whether a table keeps the bucket count it was made with, or lets it follow its records: a
// growing table about doubles its buckets whenever its chains average more than HashMaxLoad
// records, so a search stays short however many records come.
enum class BucketGrowth { Fixed, FollowRecords };

// Records per bucket, on average, beyond which a growing table takes more buckets.
constexpr std::uint32_t HashMaxLoad = 4;

// Bytes a table holds for itself, by part; the records are their owner's.
struct HashTableFootprint {
    std::size_t buckets = 0;   // the array of chains
    std::size_t nodes = 0;     // the chains' records
    std::size_t presence = 0;  // the bits that turn away most searches for new keys

    std::size_t total() const { return buckets + nodes + presence; }
};

// Chained table of records keyed by 64 bits, with a bucket count that is fixed or follows the
// records, and a limit on the records it accepts. It links records but never owns them.
class HashTable {
  public:
    // A bucket count of 0 is a broken invariant and ends the program through the failure report.
    HashTable(std::uint32_t size, std::uint32_t limit, BucketGrowth growth = BucketGrowth::Fixed);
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

    std::uint32_t bucketCount() const { return my_size; }
    std::uint32_t limit() const { return entryLimit; }
    std::uint32_t count() const { return entryCount; }
    HashTableFootprint footprint() const;

    // Calls visit(HashEntry*) once for every stored record; the owner of the records frees them
    // this way.
    template <typename Visit>
    void forEachEntry(Visit visit) const {
        for (std::uint32_t bucket = 0; bucket < my_size; ++bucket) {
            const HashChain& chain = buckets[bucket];
            for (std::uint32_t i = 0; i < chain.count; ++i) visit(chain.slots[i].entry);
        }
    }

  private:
    std::uint32_t bucketFor(std::uint64_t key, int reportLine) const;
    // The stored record of chain that equals target, the newest first, or null.
    static HashEntry* search(const HashChain& chain, std::uint64_t key, const HashEntry& target);
    // Adds a record to the chain as its newest.
    void append(HashChain& chain, const HashSlot& slot);
    // Sizes the presence bits for the records the table may hold before it grows again.
    void resetPresence();
    // About doubles the buckets and moves every record, each chain still oldest first.
    void grow();
    // A chain's array of room slots (a power of two from 2), and its return. Arrays are carved
    // from blocks the table keeps and reused once given back, so that after its first records a
    // table stores more without calling the allocator, which threads share.
    HashSlot* takeSlots(std::uint32_t room);
    void giveSlots(HashSlot* slots, std::uint32_t room);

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
    HashChain* buckets;  // my_size chains
    std::uint32_t entryCount;

    BucketGrowth growth;
    std::uint32_t growAt = UINT32_MAX;  // a record beyond this many makes a growing table grow

    std::unique_ptr<std::uint64_t[]> presence;
    int presenceShift = 0;  // 64 less the slot count's bits

    std::vector<std::unique_ptr<HashSlot[]>> slotBlocks;
    std::size_t blockSlots = 0;  // the slots of the newest block
    std::size_t slotsHeld = 0;   // the slots of all blocks
    HashSlot* carved = nullptr;  // the newest block's slots not handed out yet
    std::size_t carvedLeft = 0;
    // Arrays given back, by the bits of their room, each linked to the next through its first key.
    std::array<HashSlot*, 33> freeSlots{};
};
