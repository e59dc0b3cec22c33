// How large a parallel reading is: three chunks per worker and four more, and under a limit on
// memory fewer workers the less is left, down to none.
#include "program/reading_size.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

TEST(SizeReading, ThreeChunksPerWorkerAndFourMore) {
    for (const int workers : {0, 1, 6, 14, 255}) {
        SCOPED_TRACE(workers);
        const std::optional<ReadingSize> size = sizeReading(workers, ReadingChunkSize, UINT64_MAX);
        ASSERT_TRUE(size.has_value());
        EXPECT_EQ(size->workers, workers);
        EXPECT_EQ(size->chunks, 3 * workers + 4);
    }
    const std::optional<ReadingSize> none = sizeReading(-3, ReadingChunkSize, UINT64_MAX);
    ASSERT_TRUE(none.has_value());
    EXPECT_EQ(none->workers, 0);
}

TEST(SizeReading, UnderAMemoryLimitFewerWorkersTheLessIsLeft) {
    constexpr int Wanted = 14;
    int before = -1;  // the workers for less memory
    bool someFit = false;
    for (std::uint64_t left = 1 << 20; left <= std::uint64_t{400} << 20; left += 1 << 20) {
        SCOPED_TRACE(std::to_string(left >> 20) + " MiB left");
        const std::optional<ReadingSize> size = sizeReading(Wanted, ReadingChunkSize, left);
        if (!size) {
            EXPECT_FALSE(someFit) << "more memory, and nothing fits";
            continue;
        }
        someFit = true;
        EXPECT_GE(size->workers, 1);
        EXPECT_LE(size->workers, Wanted);
        EXPECT_GE(size->workers, before);
        EXPECT_EQ(size->chunks, 3 * size->workers + 4);
        // The chunks take no more than half of what is left.
        EXPECT_LE(static_cast<std::uint64_t>(size->chunks) * ReadingChunkSize, left / 2);
        before = size->workers;
    }
    EXPECT_EQ(before, Wanted) << "plenty of memory and not every worker";
    EXPECT_FALSE(sizeReading(Wanted, ReadingChunkSize, 1 << 20).has_value());
}
