#include "book/signature_set.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Random 64-bit values, as game signatures are (xorshift, never 0).
class Signatures {
  public:
    uint64_t next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }

  private:
    uint64_t state = 0x243F6A8885A308D3u;
};

TEST(SignatureSet, ZeroIsASignatureLikeAnyOther) {
    SignatureSet set;
    EXPECT_FALSE(set.contains(0));
    EXPECT_TRUE(set.insert(0));
    EXPECT_TRUE(set.contains(0));
    EXPECT_FALSE(set.insert(0));
    EXPECT_EQ(set.size(), 1u);
    EXPECT_FALSE(set.contains(1));
    EXPECT_TRUE(set.insert(1));
    EXPECT_EQ(set.size(), 2u);
}

TEST(SignatureSet, HalvesAndSingleBitsTellSignaturesApart) {
    SignatureSet set;
    const uint64_t held = 0x0000000700000005u;
    ASSERT_TRUE(set.insert(held));
    const uint64_t others[] = {0x0000000800000005u, 0x0000000700000006u, held ^ (uint64_t{1} << 63),
                               held << 32, held >> 32};
    for (uint64_t other : others) {
        EXPECT_FALSE(set.contains(other)) << std::hex << other;
        EXPECT_TRUE(set.insert(other)) << std::hex << other;
    }
    EXPECT_TRUE(set.contains(held));
    EXPECT_EQ(set.size(), 6u);
}

TEST(SignatureSet, EverySignatureStaysFoundAcrossGrowthAndNoOtherIs) {
    SignatureSet set;
    Signatures random;
    std::vector<uint64_t> held;
    const std::size_t firstSlots = set.slotCount();
    std::size_t slots = firstSlots;
    int growths = 0;
    for (int i = 0; i < 200000; ++i) {
        // Also runs that differ in their high bits only, or in their low bits only.
        const uint64_t signature =
            i % 7 == 6 ? held.back() ^ (uint64_t{1} << (32 + i % 32)) : random.next();
        ASSERT_TRUE(set.insert(signature));
        held.push_back(signature);
        if (set.slotCount() != slots) {
            ++growths;
            slots = set.slotCount();
            // Checked at every growth: moving the signatures over lost none.
            for (uint64_t stored : held) ASSERT_TRUE(set.contains(stored));
        }
        // Never more than three quarters of the slots used; memory follows the signatures.
        ASSERT_LE(set.size() * 4, set.slotCount() * 3);
        ASSERT_TRUE(set.slotCount() == firstSlots || set.size() * 8 > set.slotCount() * 3);
    }
    EXPECT_GE(growths, 8);
    EXPECT_EQ(set.size(), held.size());
    EXPECT_EQ(set.memoryBytes(), set.slotCount() * sizeof(uint64_t));
    for (uint64_t stored : held) {
        ASSERT_TRUE(set.contains(stored));
        ASSERT_FALSE(set.insert(stored));
    }
    for (int i = 0; i < 200000; ++i) ASSERT_FALSE(set.contains(random.next()));
    EXPECT_FALSE(set.contains(0));
    EXPECT_EQ(set.size(), held.size());
}

TEST(SignatureSet, AFullArrayFindsEveryHeldSignatureAndNoOther) {
    // Filled to the last signature before the first growth: the probes run longest, and some
    // wrap round the end of the array.
    SignatureSet set;
    Signatures random;
    const std::size_t slots = set.slotCount();
    std::vector<uint64_t> held;
    while ((held.size() + 1) * 4 <= slots * 3) {
        held.push_back(random.next());
        ASSERT_TRUE(set.insert(held.back()));
    }
    ASSERT_EQ(set.slotCount(), slots);
    for (uint64_t stored : held) ASSERT_TRUE(set.contains(stored));
    for (int i = 0; i < 100000; ++i) ASSERT_FALSE(set.contains(random.next()));
}

}  // namespace
