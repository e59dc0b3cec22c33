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

std::string readCount(PgnInput& input, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        int c = input.read();
        if (c == EndOfInputChar) break;
        text.push_back(static_cast<char>(c));
    }
    return text;
}

std::string readToEnd(PgnInput& input) {
    std::string text;
    for (int c = input.read(); c != EndOfInputChar; c = input.read())
        text.push_back(static_cast<char>(c));
    return text;
}

// Compares long byte strings by telling where they part, not by printing them.
::testing::AssertionResult sameBytes(const std::string& actual, const std::string& expected) {
    std::size_t i = 0;
    while (i < actual.size() && i < expected.size() && actual[i] == expected[i]) ++i;
    if (i == actual.size() && i == expected.size()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "sizes " << actual.size() << " and " << expected.size()
                                         << ", first difference at " << i;
}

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

TEST(PgnInput, RewindReadsTheSameCharactersAgainToTheEnd) {
    const std::string content = patternBytes(2 * B + 123);
    const std::uint64_t n = content.size();
    const TempFile file(content);
    struct Case {
        const char* why;
        std::uint64_t readTo;
        bool readEnd;   // read on until a read finds nothing
        bool pushBack;  // a character is pushed back when the rewind comes
        std::uint64_t back;
    };
    const Case cases[] = {
        {"within the first load", 1000, false, false, 10},
        {"to where reading stands", 1000, false, false, 1000},
        {"over a pushed-back character", 1000, false, true, 999},
        {"within a later load", B + 500, false, false, B + 1},
        {"to the start of the current load", B + 500, false, false, B},
        {"to the last character of the load before", B + 500, false, false, B - 1},
        {"from the third load to the start", 2 * B + 50, false, true, 0},
        {"with the load read to its last character", B, false, false, 3},
        {"after the end, into the last load", n, true, false, n - 1},
        {"after the end, into the first load", n, true, false, 77},
        {"after the end, to the end", n, true, false, n},
    };
    for (const Source& source : Sources) {
        for (const Case& test : cases) {
            SCOPED_TRACE(std::string(source.name) + ": " + test.why);
            TestInput opened(content, file, source.chunk);
            PgnInput& input = *opened;
            ASSERT_TRUE(sameBytes(readCount(input, test.readTo), content.substr(0, test.readTo)));
            if (test.readEnd) {
                ASSERT_EQ(input.read(), EndOfInputChar);
                ASSERT_TRUE(input.atEnd());
            }
            if (test.pushBack) input.pushBack(byteAt(content, test.readTo - 1) ^ 0x55);
            // Twice: the second rewind comes after the first one read on to the end.
            for (int round = 0; round < 2; ++round) {
                SCOPED_TRACE(round);
                ASSERT_TRUE(input.rewindTo(test.back));
                EXPECT_FALSE(input.atEnd());
                EXPECT_EQ(input.offset(), test.back);
                EXPECT_EQ(input.peek(),
                          test.back < n ? byteAt(content, test.back) : EndOfInputChar);
                EXPECT_TRUE(sameBytes(readToEnd(input), content.substr(test.back)));
                EXPECT_TRUE(input.atEnd());
                EXPECT_EQ(input.offset(), n);
                EXPECT_FALSE(input.failed());
            }
        }
    }
}

TEST(PgnInput, MayHoldSinceIsExactOverBufferedCharacters) {
    const std::string text = "[Event \"x\"]\n1. e4 {a [b} e5 *\n";
    ASSERT_EQ(text.find('[', 1), 21u);
    const TempFile file(text);  // one load
    struct Case {
        std::uint64_t from;
        std::uint64_t to;  // the offset reading stands at
        unsigned char c;
        bool expected;
    };
    const Case cases[] = {
        {0, 1, '[', true},     // the character at the position counts
        {1, 21, '[', false},   // the next one is not taken yet
        {1, 22, '[', true},    // the last one taken counts
        {21, 21, '[', false},  // nothing read since
        {22, 30, '[', false},  // up to the last character
        {12, 30, '[', true},   // inside a comment, which the reader does not know of
        {0, 30, '#', false},   // nowhere in the text
        {0, 23, '}', false},   // one short of it
        {18, 24, '}', true},   // just taken
    };
    for (const Source& source : Sources) {
        for (const Case& test : cases) {
            SCOPED_TRACE(::testing::Message() << source.name << ": " << test.from << ".." << test.to
                                              << " '" << test.c << "'");
            TestInput opened(text, file, source.chunk);
            PgnInput& input = *opened;
            readCount(input, test.to);
            ASSERT_EQ(input.offset(), test.to);
            EXPECT_EQ(input.mayHoldSince(test.from, test.c), test.expected);
        }
    }
}

TEST(PgnInput, MayHoldSinceAnswersTrueForCharactersNoLongerBuffered) {
    // Lower-case letters and one '[' in the second load.
    std::string content(2 * B, '\0');
    for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>('a' + i % 26);
    content[B + 100] = '[';
    const TempFile file(content);
    TestInput opened(content, file, FromFile);
    PgnInput& input = *opened;
    readCount(input, B + 200);  // into the second load
    EXPECT_TRUE(input.mayHoldSince(B + 50, '['));
    EXPECT_TRUE(input.mayHoldSince(B + 100, '['));
    EXPECT_FALSE(input.mayHoldSince(B + 101, '['));
    EXPECT_FALSE(input.mayHoldSince(B, 'Z'));
    EXPECT_TRUE(input.mayHoldSince(B - 1, 'Z'));
    EXPECT_TRUE(input.mayHoldSince(0, 'Z'));
    // A rewind into the first load loads from there on: exact again from that position.
    ASSERT_TRUE(input.rewindTo(10));
    readCount(input, 50);
    EXPECT_FALSE(input.mayHoldSince(10, 'Z'));
    EXPECT_TRUE(input.mayHoldSince(10, content[40]));
    EXPECT_TRUE(input.mayHoldSince(5, 'Z'));
}

TEST(PgnInput, PipeRewindsWithinItsBufferButNotIntoAnEarlierLoad) {
    const std::string content = patternBytes(B + 5000);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // With no writer yet, the first load is just what is in the pipe.
    const std::size_t first = 1000;
    ASSERT_EQ(write(ends[1], content.data(), first), static_cast<ssize_t>(first));
    PgnInput input(ends[0]);
    // Within the load no seek is needed, so even a pipe goes back.
    EXPECT_TRUE(sameBytes(readCount(input, 500), content.substr(0, 500)));
    ASSERT_TRUE(input.rewindTo(10));
    EXPECT_TRUE(sameBytes(readCount(input, first - 10), content.substr(10, first - 10)));
    EXPECT_EQ(input.offset(), first);

    std::thread writer([&] {
        for (std::size_t done = first; done < content.size();) {
            ssize_t n = write(ends[1], content.data() + done, content.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        close(ends[1]);
    });
    EXPECT_EQ(input.read(), byteAt(content, first));  // the second load
    EXPECT_FALSE(input.rewindTo(10));
    EXPECT_TRUE(input.failed());
    EXPECT_EQ(input.error(), ESPIPE);
    EXPECT_TRUE(input.atEnd());
    // The input ends there: reading does not go on from where it stood before the rewind.
    EXPECT_EQ(input.peek(), EndOfInputChar);
    EXPECT_EQ(input.read(), EndOfInputChar);

    char rest[4096];  // drained, so that the writer can finish
    while (read(ends[0], rest, sizeof rest) > 0) {
    }
    writer.join();
    close(ends[0]);
}
