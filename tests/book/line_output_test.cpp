#include "book/line_output.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <unistd.h>

// What the pipe holds right now, without waiting.
static std::string drain(int fd) {
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    return text;
}

// A stream over a pipe: each line must be in the pipe when writeLine returns, whole, in order, and
// after anything the stream still held in its buffer.
TEST(LineOutputTest, EachLineReachesTheDescriptorAtOnce) {
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_NONBLOCK), 0);
    FILE* out = ::fdopen(fds[1], "w");
    ASSERT_NE(out, nullptr);
    std::setvbuf(out, nullptr, _IOFBF, 4096);

    std::fputs("held ", out);  // still in the stream's buffer
    ASSERT_TRUE(writeLine(out, "-"));
    EXPECT_EQ(drain(fds[0]), "held -\n");
    ASSERT_TRUE(writeLine(out, "Illegal move: ", "Nf9"));
    EXPECT_EQ(drain(fds[0]), "Illegal move: Nf9\n");
    ASSERT_TRUE(writeLine(out, "e4 e5xx", 5));
    EXPECT_EQ(drain(fds[0]), "e4 e5\n");
    ASSERT_TRUE(writeLine(out, ""));
    EXPECT_EQ(drain(fds[0]), "\n");
    // A line longer than the writer's own buffer still reaches the descriptor whole.
    const std::string longText(3000, 'x');
    ASSERT_TRUE(writeLine(out, "Illegal move: ", longText.c_str()));
    EXPECT_EQ(drain(fds[0]), "Illegal move: " + longText + "\n");

    std::fclose(out);
    ::close(fds[0]);
}

// A memory stream has no descriptor: the line goes through its buffer and is flushed.
TEST(LineOutputTest, AStreamWithoutDescriptorIsFlushedAfterEachLine) {
    char* data = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&data, &size);
    ASSERT_NE(out, nullptr);
    ASSERT_TRUE(writeLine(out, "; ", "North-South"));
    EXPECT_EQ(std::string(data, size), "; North-South\n");  // no flush of the test's own
    ASSERT_TRUE(writeLine(out, "Nf3", 3));
    EXPECT_EQ(std::string(data, size), "; North-South\nNf3\n");
    std::fclose(out);
    std::free(data);
}

TEST(LineOutputTest, ARefusedWriteAnswersFalseWithItsReason) {
    FILE* out = std::fopen("/dev/full", "w");
    if (out == nullptr) GTEST_SKIP() << "no /dev/full";
    errno = 0;
    EXPECT_FALSE(writeLine(out, "-"));
    EXPECT_EQ(errno, ENOSPC);
    std::fclose(out);
}
