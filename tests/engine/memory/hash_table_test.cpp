/*
 * Checks a chained hash table that stores pointers to records owned by the caller. HashTable takes
 * the number of buckets and the greatest number of records; insert takes a record and a flag
 * asking for a duplicate check, and find takes a temporary record as the search key and returns
 * the stored one's address. Most tests declare the table before its records, so the records are
 * destroyed first and the table's destructor must not touch them.
 */
#include "engine/memory/hash_table.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <vector>

namespace {

// A record with a plain key; counts its destructions so tests can see who deletes records.
struct KeyEntry : HashEntry {
    explicit KeyEntry(std::uint64_t k) : value(k) {}
    ~KeyEntry() override { ++destroyed; }
    std::uint64_t key() const override { return value; }
    std::uint64_t value;
    // Shared by all KeyEntry objects, temporary search keys included, so a test has to reset it
    // just before the part it measures.
    static inline int destroyed = 0;
};

constexpr std::uint64_t keyOf(std::uint32_t high, std::uint32_t low) {
    return static_cast<std::uint64_t>(high) << 32 | low;
}

TEST(HashTable, FindOnAnEmptyTableReturnsNull) {
    HashTable table(61, 1000);
    EXPECT_EQ(table.find(KeyEntry(42)), nullptr);
    EXPECT_EQ(table.count(), 0u);
}

TEST(HashTable, FullTableRefusesNewKeysAndChangesNothing) {
    HashTable table(61, 2);
    KeyEntry a(1), b(2), c(3);
    EXPECT_TRUE(table.insert(&a, true));
    EXPECT_TRUE(table.insert(&b, false));
    // The limit of 2 is reached, so a new key is refused with and without the duplicate check, and
    // the count must not move.
    EXPECT_FALSE(table.insert(&c, true));
    EXPECT_FALSE(table.insert(&c, false));
    EXPECT_EQ(table.count(), 2u);
    EXPECT_EQ(table.find(KeyEntry(3)), nullptr);
    EXPECT_EQ(table.find(KeyEntry(2)), &b);
}

TEST(HashTable, SameLowWordDifferentHighWordsAreTwoRecords) {
    HashTable table(5003, 100);
    // The bucket follows from the low word alone: 5080 % 5003 = 77. Only a comparison of all 64
    // bits can tell these three apart.
    KeyEntry a(keyOf(1, 77)), b(keyOf(2, 77)), c(keyOf(0, 77 + 5003));  // all in one bucket
    EXPECT_TRUE(table.insert(&a, true));
    EXPECT_TRUE(table.insert(&b, true));
    EXPECT_TRUE(table.insert(&c, true));
    EXPECT_EQ(table.count(), 3u);
    EXPECT_EQ(table.find(KeyEntry(keyOf(1, 77))), &a);
    EXPECT_EQ(table.find(KeyEntry(keyOf(2, 77))), &b);
    EXPECT_EQ(table.find(KeyEntry(keyOf(0, 77 + 5003))), &c);
    EXPECT_EQ(table.find(KeyEntry(keyOf(3, 77))), nullptr);
}

TEST(HashTable, EqualKeysWithDuplicateCheckKeepTheFirst) {
    HashTable table(61, 10);
    KeyEntry a(keyOf(9, 9)), b(keyOf(9, 9));
    EXPECT_TRUE(table.insert(&a, true));
    EXPECT_FALSE(table.insert(&b, true));
    EXPECT_EQ(table.count(), 1u);
    EXPECT_EQ(table.find(KeyEntry(keyOf(9, 9))), &a);
}

TEST(HashTable, EqualKeysWithoutDuplicateCheckAreFoundNewestFirst) {
    HashTable table(61, 10);
    KeyEntry a(5), b(5), c(5);
    EXPECT_TRUE(table.insert(&a, false));
    EXPECT_TRUE(table.insert(&b, false));
    EXPECT_EQ(table.count(), 2u);
    EXPECT_EQ(table.find(KeyEntry(5)), &b);
    EXPECT_TRUE(table.insert(&c, false));
    EXPECT_EQ(table.find(KeyEntry(5)), &c);
    // The duplicate check walks the whole chain, not just its head.
    KeyEntry d(5 + 61);
    // 66 % 61 = 5, so d joins the chain that holds the records with key 5. The check for e has to
    // look past d to find its equal.
    EXPECT_TRUE(table.insert(&d, true));
    KeyEntry e(5);
    EXPECT_FALSE(table.insert(&e, true));
}

TEST(HashTable, LongChainsAndManyBucketsKeepEveryRecord) {
    // Keys whose low words have the top bit set must still pick a bucket by unsigned division.
    HashTable table(5003, 65535);
    std::vector<KeyEntry> entries;
    entries.reserve(300);
    for (std::uint32_t i = 0; i < 100; ++i) entries.emplace_back(keyOf(i, 1234));  // one bucket
    // Read as signed, 0xFFFFFFFF would be -1 and leave a negative remainder; unsigned, it selects
    // bucket 1861 of 5003.
    for (std::uint32_t i = 0; i < 200; ++i) entries.emplace_back(keyOf(i, 0xFFFFFFFFu - i * 977));
    // Inserting starts only when the vector is complete, since the table keeps addresses that a
    // reallocation would make invalid.
    for (KeyEntry& entry : entries) ASSERT_TRUE(table.insert(&entry, true));
    EXPECT_EQ(table.count(), 300u);
    for (const KeyEntry& entry : entries) EXPECT_EQ(table.find(KeyEntry(entry.value)), &entry);
}

TEST(HashTable, AFullTableOfManyRecordsFindsEveryStoredKeyAndNoOther) {
    // Random 64-bit keys, as position keys are: every stored one is found, keys never stored
    // (also ones that share a stored key's low or high word) are not.
    HashTable table(5003, 65535);
    std::vector<KeyEntry> entries;
    entries.reserve(65535);
    // The seed of a xorshift generator must not be zero, or it would yield nothing but zeros. A
    // fixed seed gives the same keys on each run.
    std::uint64_t state = 0x243F6A8885A308D3u;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    for (int i = 0; i < 65535; ++i) entries.emplace_back(next() | 1);  // odd keys
    for (KeyEntry& entry : entries) ASSERT_TRUE(table.insert(&entry, false));
    for (const KeyEntry& entry : entries) ASSERT_EQ(table.find(KeyEntry(entry.value)), &entry);
    for (const KeyEntry& entry : entries) {
        // Stored keys are all odd, so flipping bit 0 gives a key that cannot be in the table
        // although its high word is shared.
        ASSERT_EQ(table.find(KeyEntry(entry.value ^ 1)), nullptr);             // even keys
        ASSERT_EQ(table.find(KeyEntry(entry.value ^ (1ull << 32))), nullptr);  // low word shared
    }
    // This would be record 65536, one over the limit.
    KeyEntry extra(next() | 1);
    EXPECT_FALSE(table.insert(&extra, true));
}

TEST(HashTable, DestructionLeavesTheRecordsAlone) {
    KeyEntry a(1), b(1 + 61), c(2);
    KeyEntry::destroyed = 0;
    {
        HashTable table(61, 10);
        // 1 and 62 share a bucket and 2 has its own, so the destructor meets both a chain of two
        // and a single record.
        table.insert(&a, true);
        table.insert(&b, true);
        table.insert(&c, true);
    }
    EXPECT_EQ(KeyEntry::destroyed, 0);
    EXPECT_EQ(a.key(), 1u);
    EXPECT_EQ(b.key(), 1u + 61);
}

TEST(HashTableDeathTest, ZeroBucketsIsABrokenInvariant) {
    // EXPECT_EXIT runs the constructor in a child process, so the abort does not end the test
    // program. The anchors demand that this message is all the child prints.
    EXPECT_EXIT(HashTable(0, 10), testing::KilledBySignal(SIGABRT),
                "^Bug!: Assertion failed: my_size > 0 at HASH line 112\n$");
}

}  // namespace
