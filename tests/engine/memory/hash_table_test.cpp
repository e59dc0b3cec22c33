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
    EXPECT_FALSE(table.insert(&c, true));
    EXPECT_FALSE(table.insert(&c, false));
    EXPECT_EQ(table.count(), 2u);
    EXPECT_EQ(table.find(KeyEntry(3)), nullptr);
    EXPECT_EQ(table.find(KeyEntry(2)), &b);
}

TEST(HashTable, SameLowWordDifferentHighWordsAreTwoRecords) {
    HashTable table(5003, 100);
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
    for (std::uint32_t i = 0; i < 200; ++i) entries.emplace_back(keyOf(i, 0xFFFFFFFFu - i * 977));
    for (KeyEntry& entry : entries) ASSERT_TRUE(table.insert(&entry, true));
    EXPECT_EQ(table.count(), 300u);
    for (const KeyEntry& entry : entries) EXPECT_EQ(table.find(KeyEntry(entry.value)), &entry);
}

TEST(HashTable, AFullFilterFindsEveryStoredKeyAndNoOther) {
    // Random 64-bit keys, as game signatures are: every stored one is found, keys never stored
    // (also ones that share a stored key's low or high word) are not.
    HashTable table(5003, 65535);
    std::vector<KeyEntry> entries;
    entries.reserve(65535);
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
        ASSERT_EQ(table.find(KeyEntry(entry.value ^ 1)), nullptr);             // even keys
        ASSERT_EQ(table.find(KeyEntry(entry.value ^ (1ull << 32))), nullptr);  // low word shared
    }
    KeyEntry extra(next() | 1);
    EXPECT_FALSE(table.insert(&extra, true));
    EXPECT_EQ(table.bucketCount(), 5003u);  // a fixed table never grows
}

TEST(HashTable, AGrowingTableKeepsEveryRecordFindableAndItsChainsShort) {
    HashTable table(61, 100000, BucketGrowth::FollowRecords);
    std::vector<KeyEntry> entries;
    entries.reserve(20000);
    // Keys spread over both words, and runs of keys that share a low word (one bucket whatever
    // the bucket count).
    for (std::uint32_t i = 0; i < 19000; ++i) entries.emplace_back(keyOf(i, i * 2654435761u));
    for (std::uint32_t i = 0; i < 1000; ++i) entries.emplace_back(keyOf(i + 1, 77));
    std::uint32_t lastSize = table.bucketCount();
    int growths = 0;
    for (KeyEntry& entry : entries) {
        ASSERT_TRUE(table.insert(&entry, true));
        if (table.bucketCount() != lastSize) {
            ++growths;
            lastSize = table.bucketCount();
            // Checked at every growth: nothing is lost by relinking.
            for (const KeyEntry* stored = entries.data(); stored <= &entry; ++stored)
                ASSERT_EQ(table.find(KeyEntry(stored->value)), stored);
        }
        ASSERT_LE(table.count(), table.bucketCount() * HashMaxLoad);
    }
    EXPECT_GE(growths, 6);
    EXPECT_EQ(table.count(), 20000u);
    for (const KeyEntry& entry : entries) ASSERT_EQ(table.find(KeyEntry(entry.value)), &entry);
    for (const KeyEntry& entry : entries) {
        ASSERT_EQ(table.find(KeyEntry(entry.value ^ (1ull << 63))), nullptr);
        KeyEntry copy(entry.value);
        ASSERT_FALSE(table.insert(&copy, true));  // the duplicate check still sees every record
    }
    std::vector<const HashEntry*> visited;
    table.forEachEntry([&visited](const HashEntry* entry) { visited.push_back(entry); });
    EXPECT_EQ(visited.size(), entries.size());
}

TEST(HashTable, GrowthKeepsEqualRecordsNewestFirst) {
    HashTable table(3, 1000, BucketGrowth::FollowRecords);
    KeyEntry older(keyOf(5, 5)), newer(keyOf(5, 5));
    ASSERT_TRUE(table.insert(&older, false));
    ASSERT_TRUE(table.insert(&newer, false));
    std::vector<KeyEntry> others;
    others.reserve(200);
    for (std::uint32_t i = 10; i < 210; ++i) others.emplace_back(keyOf(i, i));
    for (KeyEntry& other : others) {
        ASSERT_TRUE(table.insert(&other, false));
        // After every growth, not only after an even number of them.
        ASSERT_EQ(table.find(KeyEntry(keyOf(5, 5))), &newer) << table.bucketCount() << " buckets";
    }
    EXPECT_GT(table.bucketCount(), 3u);
}

TEST(HashTable, AGrowingTableStopsAtItsLimit) {
    HashTable table(7, 100, BucketGrowth::FollowRecords);
    std::vector<KeyEntry> entries;
    entries.reserve(101);
    for (std::uint32_t i = 0; i < 101; ++i) entries.emplace_back(keyOf(i, i));
    for (std::uint32_t i = 0; i < 100; ++i) ASSERT_TRUE(table.insert(&entries[i], false));
    EXPECT_FALSE(table.insert(&entries[100], false));
    EXPECT_EQ(table.count(), 100u);
    EXPECT_EQ(table.find(KeyEntry(keyOf(100, 100))), nullptr);
}

TEST(HashTable, VisitsEveryRecordOnce) {
    // Also across a partly carved block of chain nodes, and none for an empty table.
    for (std::uint32_t records : {0u, 1u, 10u, 11u, 25u}) {
        HashTable table(61, 1000);
        std::vector<KeyEntry> entries;
        entries.reserve(records);
        for (std::uint32_t i = 0; i < records; ++i) entries.emplace_back(i);
        for (KeyEntry& entry : entries) table.insert(&entry, false);
        std::vector<int> seen(records, 0);
        table.forEachEntry([&](HashEntry* entry) { ++seen[entry->key()]; });
        EXPECT_EQ(seen, std::vector<int>(records, 1)) << records << " records";
    }
}

TEST(HashTable, DestructionLeavesTheRecordsAlone) {
    KeyEntry a(1), b(1 + 61), c(2);
    KeyEntry::destroyed = 0;
    {
        HashTable table(61, 10);
        table.insert(&a, true);
        table.insert(&b, true);
        table.insert(&c, true);
    }
    EXPECT_EQ(KeyEntry::destroyed, 0);
    EXPECT_EQ(a.key(), 1u);
    EXPECT_EQ(b.key(), 1u + 61);
}

TEST(HashTableDeathTest, ZeroBucketsIsABrokenInvariant) {
    EXPECT_EXIT(HashTable(0, 10), testing::KilledBySignal(SIGABRT),
                "^Bug!: Assertion failed: my_size > 0 at HASH line 112\n$");
}

}  // namespace
