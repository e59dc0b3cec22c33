#include "platform/write_behind.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace {

// Block `n` of a text: its bytes tell the block and the place, so lost, repeated or reordered
// blocks show.
std::string blockOf(int n, std::size_t size) {
    std::string block(size, '\0');
    for (std::size_t i = 0; i < size; ++i) block[i] = static_cast<char>(n * 31 + i % 13);
    return block;
}

TEST(WriteBehind, BlocksArriveWholeAndInOrderThroughASlowReader) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::string received;
    std::thread reader([&] {
        char piece[777];
        for (ssize_t got; (got = ::read(ends[0], piece, sizeof piece)) > 0;)
            received.append(piece, static_cast<std::size_t>(got));
    });
    std::string expected;
    {
        WriteBehind behind(ends[1]);
        std::string block;
        // More blocks than may wait at once, of sizes that do not divide the pipe's buffer.
        for (int n = 0; n < 40; ++n) {
            block = blockOf(n, 10000 + 997 * static_cast<std::size_t>(n));
            expected += block;
            behind.hand(block);
            EXPECT_TRUE(block.empty());
        }
        // The last block, written by the one that drains, after all the others.
        block = blockOf(40, 5000);
        expected += block;
        EXPECT_EQ(behind.drain(block), 0);
        EXPECT_TRUE(block.empty());
    }
    ::close(ends[1]);
    reader.join();
    ::close(ends[0]);
    EXPECT_TRUE(received == expected) << received.size() << " of " << expected.size() << " bytes";
}

TEST(WriteBehind, TheFirstFailureIsKeptAndEndsTheWriting) {
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (full < 0) GTEST_SKIP() << "no /dev/full";
    WriteBehind behind(full);
    std::string block = "abc";
    behind.hand(block);
    EXPECT_EQ(behind.drain(), ENOSPC);
    EXPECT_EQ(behind.error(), ENOSPC);
    block = "def";
    behind.hand(block);
    EXPECT_EQ(behind.drain(), ENOSPC);
    ::close(full);
}

}  // namespace
