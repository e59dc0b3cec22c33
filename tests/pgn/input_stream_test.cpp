#include "pgn/input_stream.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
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

namespace {

constexpr std::size_t B = PgnInput::BufferSize;

// Pseudo-random bytes: a read from a wrong offset cannot line up with them by chance.
std::string patternBytes(std::size_t size) {
    std::string bytes(size, '\0');
    std::uint32_t x = 12345;
    for (char& c : bytes) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 16);
    }
    return bytes;
}

int byteAt(const std::string& bytes, std::size_t i) { return static_cast<unsigned char>(bytes[i]); }

// A file under /tmp that goes with the object.
struct TempFile {
    explicit TempFile(const std::string& content) : path(writeTempFile(content)) {}
    ~TempFile() { std::remove(path.c_str()); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    std::string path;
};

// Where the characters come from: memory handed out `chunk` bytes at a time (0: all at once), or
// the file when chunk is FromFile.
constexpr std::size_t FromFile = ~std::size_t{0};
struct Source {
    const char* name;
    std::size_t chunk;
};
constexpr Source Sources[] = {
    {"memory", 0},
    {"memory by 1", 1},
    {"memory by 7", 7},
    {"memory by 4096", 4096},
    {"memory by B - 1", B - 1},
    {"file", FromFile},
};

// A fresh input over content from the given source; the file is opened for it alone.
class TestInput {
  public:
    TestInput(const std::string& content, const TempFile& file, std::size_t chunk) {
        if (chunk == FromFile) {
            fd_ = open(file.path.c_str(), O_RDONLY);
            EXPECT_GE(fd_, 0);
            input_ = std::make_unique<PgnInput>(fd_);
        } else {
            input_ = std::make_unique<PgnInput>(content.data(), content.size(), chunk);
        }
    }
    ~TestInput() {
        input_.reset();
        if (fd_ >= 0) close(fd_);
    }
    TestInput(const TestInput&) = delete;
    TestInput& operator=(const TestInput&) = delete;
    PgnInput& operator*() { return *input_; }

  private:
    int fd_ = -1;
    std::unique_ptr<PgnInput> input_;
};

}  // namespace

TEST(PgnInput, OffsetCountsTheCharactersTakenAcrossLoadsAndPushBacks) {
    const std::string content = patternBytes(2 * B + 123);
    const TempFile file(content);
    for (const Source& source : Sources) {
        SCOPED_TRACE(source.name);
        TestInput opened(content, file, source.chunk);
        PgnInput& input = *opened;
        for (std::size_t i = 0; i < content.size(); ++i) {
            ASSERT_EQ(input.offset(), i);
            const int c = input.read();
            ASSERT_EQ(c, byteAt(content, i)) << i;
            ASSERT_EQ(input.offset(), i + 1) << i;
            // A peek at the end of a load refills first, so the push-back cannot just step back.
            input.peek();
            // The character read is given back, or another one stands in for it.
            const int back = i % 2 == 0 ? c : c ^ 0x55;
            input.pushBack(back);
            ASSERT_EQ(input.offset(), i) << i;
            ASSERT_EQ(input.read(), back) << i;
            ASSERT_EQ(input.offset(), i + 1) << i;
        }
        EXPECT_EQ(input.read(), EndOfInputChar);
        EXPECT_TRUE(input.atEnd());
        EXPECT_EQ(input.offset(), content.size());
    }
}
