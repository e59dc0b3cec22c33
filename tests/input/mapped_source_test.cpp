// A regular file read through its mapping: the same bytes as the file holds from where its
// reading stood, in windows that stay valid after the pages behind the reading were let go of.
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "input/input_start.h"
#include "input/mapped_source.h"

namespace {

// A temporary file holding `text`, opened for reading at its start.
struct TemporaryFile {
    explicit TemporaryFile(const std::string& text) {
        char name[] = "/tmp/gamesift-mapped-XXXXXX";
        const int out = ::mkstemp(name);
        EXPECT_GE(out, 0);
        path = name;
        EXPECT_EQ(::write(out, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        ::close(out);
        fd = ::open(name, O_RDONLY);
    }
    ~TemporaryFile() {
        ::close(fd);
        ::unlink(path.c_str());
    }
    std::string path;
    int fd = -1;
};

// Text of many distinct lines, so that a window in the wrong place shows.
std::string numberedLines(std::size_t size) {
    std::string text;
    for (int line = 0; text.size() < size; ++line) text += std::to_string(line) + " [Event]\n";
    return text;
}

}  // namespace

TEST(MappedSource, HandsOutTheFileFromWhereItsReadingStood) {
    // Windows enough for those far behind the reading to be let go of.
    const std::string text =
        numberedLines(MappedSource::KeptBehind + 3 * MappedSource::LetGoStep + 12345);
    TemporaryFile file(text);
    const InputStart start = readInputStart(file.fd);
    ASSERT_FALSE(start.ended);
    const std::unique_ptr<MappedSource> source = MappedSource::map(file.fd, start, text.size());
    ASSERT_TRUE(source);
    EXPECT_TRUE(source->windowsStay());

    std::string read;
    ByteWindow first;
    ByteWindow window;
    while (source->next(window)) {
        EXPECT_EQ(window.offset, read.size());
        if (read.empty()) first = window;
        read.append(reinterpret_cast<const char*>(window.begin),
                    static_cast<std::size_t>(window.end - window.begin));
    }
    EXPECT_TRUE(read == text);
    // The first window is long behind, and still reads the same.
    const std::size_t firstSize = static_cast<std::size_t>(first.end - first.begin);
    EXPECT_TRUE(std::string(reinterpret_cast<const char*>(first.begin), firstSize) ==
                text.substr(0, firstSize));
    EXPECT_EQ(source->error(), 0);
}

TEST(MappedSource, MapsNothingItCannotHandOut) {
    TemporaryFile empty("");
    EXPECT_FALSE(MappedSource::map(empty.fd, readInputStart(empty.fd), 0));
    // A file that ends within its first bytes is read as it comes.
    TemporaryFile small("[Event \"E\"]\n");
    EXPECT_FALSE(MappedSource::map(small.fd, readInputStart(small.fd), 12));
}
