// The first bytes that tell packed input from plain text, and the decompressed text of archives
// made here with libarchive's writer: which members are read, in what order, in windows and in
// the chunks of the parallel reading, and where damage ends it.
#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <archive.h>
#include <archive_entry.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "pgn/decompressed_source.h"
#include "pgn/input_start.h"

namespace {

using namespace std::literals;

// One member of an archive made for a test.
struct Member {
    std::string name;
    std::string content;
    unsigned type = AE_IFREG;
};

// A tar (or, with `format` raw, one bare member) under the filter, made in memory.
std::string makeArchive(const std::vector<Member>& members, int filter,
                        int format = ARCHIVE_FORMAT_TAR_PAX_RESTRICTED) {
    std::vector<char> bytes(1 << 22);
    std::size_t used = 0;
    archive* writing = archive_write_new();
    archive_write_add_filter(writing, filter);
    archive_write_set_format(writing, format);
    archive_write_open_memory(writing, bytes.data(), bytes.size(), &used);
    for (const Member& member : members) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, member.name.c_str());
        archive_entry_set_filetype(entry, member.type);
        archive_entry_set_perm(entry, 0644);
        if (member.type == AE_IFLNK) archive_entry_set_symlink(entry, "a.pgn");
        archive_entry_set_size(entry, static_cast<la_int64_t>(member.content.size()));
        archive_write_header(writing, entry);
        archive_write_data(writing, member.content.data(), member.content.size());
        archive_entry_free(entry);
    }
    archive_write_close(writing);
    archive_write_free(writing);
    return std::string(bytes.data(), used);
}

// A descriptor that reads `bytes`, from its start.
int descriptorOf(const std::string& bytes) {
    const int fd = ::memfd_create("archive", 0);
    EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::lseek(fd, 0, SEEK_SET);
    return fd;
}

// What reading the bytes gives: the text, and the errno that ended it.
struct Reading {
    std::string text;
    int error = 0;
};

Reading readAll(const std::string& bytes) {
    const int fd = descriptorOf(bytes);
    const InputStart start = readInputStart(fd, false);
    EXPECT_TRUE(isPacked(start));
    DecompressedSource source(fd, start, false);
    Reading reading;
    ByteWindow window;
    while (source.next(window)) {
        EXPECT_LT(window.begin, window.end);
        EXPECT_EQ(window.offset, reading.text.size());
        reading.text.append(window.begin, window.end);
    }
    EXPECT_EQ(source.bytesOut(), reading.text.size());
    reading.error = source.error();
    ::close(fd);
    return reading;
}

// Text with a NUL at `at`, `size` bytes long.
std::string withNul(std::size_t size, std::size_t at) {
    std::string text(size, 'x');
    text[at] = '\0';
    return text;
}

}  // namespace

TEST(InputStart, TellsPackedInputByItsFirstBytes) {
    const std::string tar = makeArchive({{"a.pgn", "[Event \"A\"]\n"}}, ARCHIVE_FILTER_NONE);
    const struct {
        std::string bytes;
        bool packed;
    } cases[] = {
        {"\x1f\x8b\x08\x00rest"s, true},
        {"BZh91AY&SYrest", true},
        {"BZh9\x17\x72\x45\x38\x50\x90", true},
        {"\xfd"
         "7zXZ\0rest"s,
         true},
        {"\x28\xb5\x2f\xfdrest", true},
        {"PK\x03\x04rest", true},
        {"PK\x05\x06rest", true},
        {tar, true},
        {"[Event \"A\"]\n1. e4 e5 *\n", false},
        {"BZh is not bzip2", false},  // no block after the size digit
        {"\x1f\x8b", false},          // too short to tell, and ended
        {"", false},
        {std::string(600, ' '), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.substr(0, 16));
        const int fd = descriptorOf(c.bytes);
        const InputStart start = readInputStart(fd, false);
        EXPECT_EQ(isPacked(start), c.packed);
        // Every byte read is kept for the readers.
        const std::size_t kept =
            c.bytes.size() < InputStart::Capacity ? c.bytes.size() : InputStart::Capacity;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(start.bytes), start.size),
                  c.bytes.substr(0, kept));
        ::close(fd);
    }
}

// A pipe that gives a few bytes and then stays silent is judged on them, rather than held until
// the bytes a tar header needs have come.
TEST(InputStart, ASilentPipeIsJudgedOnWhatCame) {
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    ASSERT_EQ(::write(pipeEnds[1], "[Ev", 3), 3);
    // Should the start wait for more, the pipe ends after a while and the test fails.
    std::atomic<bool> judged{false};
    std::thread closer([&] {
        for (int i = 0; i < 500 && !judged; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ::close(pipeEnds[1]);
    });
    const InputStart start = readInputStart(pipeEnds[0], true);
    judged = true;
    EXPECT_FALSE(start.ended) << "the start waited for the pipe's end";
    EXPECT_EQ(start.size, 3u);
    EXPECT_FALSE(isPacked(start));
    closer.join();
    ::close(pipeEnds[0]);
}

TEST(DecompressedSource, ReadsTheTextMembersInTheArchivesOrder) {
    const std::size_t judged = DecompressedSource::JudgedBytes;
    const std::string late = withNul(judged + 10, judged);  // a NUL past the judged bytes
    const std::vector<Member> members = {
        {"folder", "", AE_IFDIR},
        {"empty.pgn", ""},
        {"a.pgn", "[Event \"A\"]\n"},
        {"empty.pgn", ""},
        {"picture.png", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s},
        {"link.pgn", "", AE_IFLNK},
        {"late.pgn", late},
        {"early.bin", withNul(judged + 10, judged - 1)},
        {"b.pgn", "[Event \"B\"]\n"},
    };
    for (int filter : {ARCHIVE_FILTER_NONE, ARCHIVE_FILTER_GZIP, ARCHIVE_FILTER_ZSTD}) {
        SCOPED_TRACE(filter);
        const Reading reading = readAll(makeArchive(members, filter));
        EXPECT_EQ(reading.text, "[Event \"A\"]\n" + late + "[Event \"B\"]\n");
        EXPECT_EQ(reading.error, 0);
    }
}

// A compressed file that is no archive is taken whole, NUL bytes and all, as its plain text
// would be.
TEST(DecompressedSource, ACompressedFileIsReadWhole) {
    const std::string text = "\0binary\0"s + std::string(100000, 'x');
    for (int filter :
         {ARCHIVE_FILTER_GZIP, ARCHIVE_FILTER_BZIP2, ARCHIVE_FILTER_XZ, ARCHIVE_FILTER_ZSTD}) {
        SCOPED_TRACE(filter);
        const Reading reading = readAll(makeArchive({{"data", text}}, filter, ARCHIVE_FORMAT_RAW));
        EXPECT_EQ(reading.text, text);
        EXPECT_EQ(reading.error, 0);
    }
    const Reading nothing =
        readAll(makeArchive({{"data", ""}}, ARCHIVE_FILTER_GZIP, ARCHIVE_FORMAT_RAW));
    EXPECT_EQ(nothing.text, "");
    EXPECT_EQ(nothing.error, 0);
}

// Cut short, the input ends with EIO after text that is the start of the whole.
TEST(DecompressedSource, DamageEndsTheTextWithEio) {
    std::string text;
    for (int i = 0; text.size() < 1000000; ++i) text += "[Event \"" + std::to_string(i) + "\"]\n";
    const std::string whole = makeArchive({{"a.pgn", text}}, ARCHIVE_FILTER_GZIP);
    const Reading reading = readAll(whole.substr(0, whole.size() / 2));
    EXPECT_EQ(reading.error, EIO);
    EXPECT_GT(reading.text.size(), 100000u);
    EXPECT_EQ(reading.text, text.substr(0, reading.text.size()));
}

// The chunks of the parallel reading hold the same text, across chunk ends, with the same end.
TEST(DecompressedSource, FillsTheChunksOfTheParallelReading) {
    std::string text;
    for (int i = 0; text.size() < 300000; ++i) text += std::to_string(i * 7919) + " ";
    const std::string packed = makeArchive({{"a.pgn", text}, {"b.pgn", text}}, ARCHIVE_FILTER_XZ);
    for (bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "cut" : "whole");
        const int fd = descriptorOf(cut ? packed.substr(0, packed.size() * 3 / 4) : packed);
        const InputStart start = readInputStart(fd, false);
        DecompressedSource source(fd, start, false);
        ChunkQueue queue(4093, 4);
        std::thread filler([&] { fillDecompressedChunks(source, queue); });
        ChunkCursor cursor(queue, 0, 0, ChunkCursor::NoLast, true);
        std::string seen;
        ByteWindow window;
        while (cursor.next(window)) seen.append(window.begin, window.end);
        filler.join();
        EXPECT_EQ(cursor.error(), cut ? EIO : 0);
        EXPECT_EQ(seen, (text + text).substr(0, seen.size()));
        if (!cut) {
            EXPECT_EQ(seen.size(), 2 * text.size());
        }
        EXPECT_EQ(source.bytesOut(), seen.size());
        ::close(fd);
    }
}
