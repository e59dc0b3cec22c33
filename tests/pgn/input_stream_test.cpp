#include "pgn/input_stream.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

TEST(PgnInput, EndFlagIsSetOnlyByAReadThatFindsNothing) {
    PgnInput input("ab", 2);
    EXPECT_EQ(input.peek(), 'a');
    EXPECT_EQ(input.read(), 'a');
    EXPECT_EQ(input.read(), 'b');
    EXPECT_FALSE(input.atEnd());
    EXPECT_EQ(input.peek(), EndOfInputChar);
    EXPECT_FALSE(input.atEnd());
    EXPECT_EQ(input.read(), EndOfInputChar);
    EXPECT_TRUE(input.atEnd());
    EXPECT_EQ(input.read(), EndOfInputChar);
    EXPECT_FALSE(input.failed());
}

TEST(PgnInput, PushBack) {
    PgnInput input("xy", 2);
    EXPECT_EQ(input.read(), 'x');
    input.pushBack('x');
    EXPECT_EQ(input.read(), 'x');
    input.pushBack('q');  // not the byte just read
    EXPECT_EQ(input.peek(), 'q');
    EXPECT_EQ(input.read(), 'q');
    EXPECT_EQ(input.read(), 'y');
    input.pushBack(EndOfInputChar);  // the end marker is never pushed back
    EXPECT_EQ(input.read(), EndOfInputChar);
    input.pushBack('y');  // no effect once the end flag is set
    EXPECT_EQ(input.read(), EndOfInputChar);
}

TEST(PgnInput, EmptyRange) {
    PgnInput input(nullptr, 0);
    EXPECT_EQ(input.peek(), EndOfInputChar);
    EXPECT_FALSE(input.atEnd());
    input.pushBack('a');
    EXPECT_EQ(input.read(), 'a');
    EXPECT_EQ(input.read(), EndOfInputChar);
    EXPECT_TRUE(input.atEnd());
}

TEST(PgnInput, EveryByteReadsAsItsUnsignedValue) {
    std::string bytes;
    for (int c = 0; c <= 255; ++c) bytes.push_back(static_cast<char>(c));
    PgnInput input(bytes.data(), bytes.size());
    for (int c = 0; c <= 255; ++c) EXPECT_EQ(input.read(), c);
    EXPECT_EQ(input.read(), EndOfInputChar);
}

namespace {

// A file of more than one buffer, so reads cross refills.
std::string writeTempFile(const std::string& content) {
    char path[] = "/tmp/pgn_input_testXXXXXX";
    int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
    close(fd);
    return path;
}

}  // namespace

TEST(PgnInput, FileAcrossBufferRefillsWithPeekAndPushBack) {
    std::string content;
    for (std::size_t i = 0; i < 2 * PgnInput::BufferSize + 100; ++i)
        content.push_back(static_cast<char>((i * 7 + i / 251) & 0xFF));
    std::string path = writeTempFile(content);
    int fd = open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    {
        PgnInput input(fd);
        for (std::size_t i = 0; i < content.size(); ++i) {
            int expected = static_cast<unsigned char>(content[i]);
            ASSERT_EQ(input.peek(), expected) << i;
            int c = input.read();
            ASSERT_EQ(c, expected) << i;
            input.peek();  // may refill the buffer before the push-back
            input.pushBack(c);
            ASSERT_EQ(input.read(), expected) << i;
        }
        EXPECT_FALSE(input.atEnd());
        EXPECT_EQ(input.read(), EndOfInputChar);
        EXPECT_TRUE(input.atEnd());
        EXPECT_FALSE(input.failed());
    }
    close(fd);
    std::remove(path.c_str());
}

TEST(PgnInput, ReadErrorEndsTheInputAndKeepsErrno) {
    int fd = open("/", O_RDONLY);  // a directory opens but cannot be read
    ASSERT_GE(fd, 0);
    PgnInput input(fd);
    EXPECT_EQ(input.read(), EndOfInputChar);
    EXPECT_TRUE(input.atEnd());
    EXPECT_TRUE(input.failed());
    EXPECT_EQ(input.error(), EISDIR);
    close(fd);
}
