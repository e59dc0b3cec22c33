// The first bytes that tell packed input from plain text, and the decompressed text of archives
// made here with libarchive's writer and of gzip and zstd streams made with zlib and libzstd:
// which members are read, in what order, in windows and in the chunks of the parallel reading,
// and where damage ends it.
#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <archive.h>
#include <archive_entry.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>
#include <zstd.h>

#include <gtest/gtest.h>

#include "input/chunk_cursor.h"
#include "input/chunk_filler.h"
#include "input/chunk_queue.h"
#include "input/decompressed_source.h"
#include "input/input_start.h"
#include "input/read_failure.h"

namespace {

using namespace std::literals;

// One member of an archive made for a test.
struct Member {
    std::string name;
    std::string content;
    unsigned type = AE_IFREG;
};

// A tar (or, with `format` raw, one bare member; or another format with its writer's options)
// under the filter, made in memory.
std::string makeArchive(const std::vector<Member>& members, int filter,
                        int format = ARCHIVE_FORMAT_TAR_PAX_RESTRICTED,
                        const char* options = nullptr) {
    std::vector<char> bytes(1 << 22);
    std::size_t used = 0;
    archive* writing = archive_write_new();
    archive_write_add_filter(writing, filter);
    archive_write_set_format(writing, format);
    if (options != nullptr) archive_write_set_options(writing, options);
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

// What reading the bytes gives: the text, and what the failure that ended it says ("" after a
// clean end).
struct Reading {
    std::string text;
    std::string failure;
};

std::string failureOf(int error) { return error == 0 ? "" : readFailureText(error); }

Reading readAll(const std::string& bytes) {
    const int fd = descriptorOf(bytes);
    const InputStart start = readInputStart(fd);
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
    reading.failure = failureOf(source.error());
    ::close(fd);
    return reading;
}

// A gzip or zstd stream made of members (frames) of pieces, each piece flushed, so that what
// can be decoded from a stream cut short is known: all the pieces whose flush came before the
// cut. Ends are sizes of the stream (`pieceEnds`, `memberEnds`) and of the text (`textEnds`).
struct FlushedStream {
    std::string bytes;
    std::string text;
    std::vector<std::size_t> pieceEnds;
    std::vector<std::size_t> textEnds;
    std::vector<std::size_t> memberEnds;

    // The text decoded from the first `size` bytes at least.
    std::size_t textBefore(std::size_t size) const {
        std::size_t decoded = 0;
        for (std::size_t i = 0; i < pieceEnds.size() && pieceEnds[i] <= size; ++i)
            decoded = textEnds[i];
        return decoded;
    }
};

enum class Codec { Gzip, Zstd };

// Deflates `in` into the stream's bytes with zlib's `flush`.
void deflateInto(z_stream& z, std::string_view in, int flush, std::string& bytes) {
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    unsigned char out[16384];
    do {
        z.next_out = out;
        z.avail_out = sizeof out;
        ASSERT_NE(::deflate(&z, flush), Z_STREAM_ERROR);
        bytes.append(reinterpret_cast<const char*>(out), sizeof out - z.avail_out);
    } while (z.avail_out == 0);
}

// Compresses `in` into the stream's bytes with libzstd's `directive`.
void compressInto(ZSTD_CCtx* c, std::string_view in, ZSTD_EndDirective directive,
                  std::string& bytes) {
    ZSTD_inBuffer input{in.data(), in.size(), 0};
    unsigned char out[16384];
    std::size_t left;
    do {
        ZSTD_outBuffer output{out, sizeof out, 0};
        left = ::ZSTD_compressStream2(c, &output, &input, directive);
        ASSERT_FALSE(::ZSTD_isError(left));
        bytes.append(reinterpret_cast<const char*>(out), output.pos);
    } while (left != 0 || input.pos < input.size);
}

void appendMember(FlushedStream& stream, Codec codec, const std::vector<std::string>& pieces) {
    z_stream z{};
    ZSTD_CCtx* c = nullptr;
    if (codec == Codec::Gzip) {
        ASSERT_EQ(::deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    } else {
        c = ::ZSTD_createCCtx();
        ::ZSTD_CCtx_setParameter(c, ZSTD_c_checksumFlag, 1);  // as the zstd command sets it
    }
    for (const std::string& piece : pieces) {
        if (codec == Codec::Gzip) {
            deflateInto(z, piece, Z_SYNC_FLUSH, stream.bytes);
        } else {
            compressInto(c, piece, ZSTD_e_flush, stream.bytes);
        }
        stream.text += piece;
        stream.pieceEnds.push_back(stream.bytes.size());
        stream.textEnds.push_back(stream.text.size());
    }
    if (codec == Codec::Gzip) {
        deflateInto(z, {}, Z_FINISH, stream.bytes);
        ::deflateEnd(&z);
    } else {
        compressInto(c, {}, ZSTD_e_end, stream.bytes);
        ::ZSTD_freeCCtx(c);
    }
    stream.memberEnds.push_back(stream.bytes.size());
}

// `members` members of `pieces` pieces of varied PGN text, about 1.5 KB each.
FlushedStream flushedStream(Codec codec, int members, int pieces) {
    FlushedStream stream;
    for (int m = 0; m < members; ++m) {
        std::vector<std::string> texts;
        for (int p = 0; p < pieces; ++p) {
            std::string piece = "[Event \"" + std::to_string(m) + "." + std::to_string(p) + "\"]\n";
            for (int i = 0; piece.size() < 1500; ++i)
                piece += std::to_string(i + 1) + ". " +
                         std::to_string((m * 7919 + p * 104729 + i * 31) % 100003) + " ";
            texts.push_back(piece + "*\n\n");
        }
        appendMember(stream, codec, texts);
    }
    return stream;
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
        const InputStart start = readInputStart(fd);
        EXPECT_EQ(isPacked(start), c.packed);
        // Every byte read is kept for the readers.
        const std::size_t kept =
            c.bytes.size() < InputStart::Capacity ? c.bytes.size() : InputStart::Capacity;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(start.bytes), start.size),
                  c.bytes.substr(0, kept));
        ::close(fd);
    }
}

// A pipe that gives its bytes a few at a time, with pauses, is judged only once they tell: a
// gzip stream's first two bytes are not yet gzip, nor text. Text tells itself where a tar header
// holds its mode (bytes 101 to 108), without waiting for the pipe's end.
TEST(InputStart, APipeIsJudgedOnceItsBytesTell) {
    const std::string text = "[Event \"A\"]\n[Site \"" + std::string(120, 'x') + "\"]\n";
    const struct {
        std::string bytes;
        std::size_t first;
        InputFormat format;
    } cases[] = {
        {"\x1f\x8b\x08\x00rest"s, 2, InputFormat::Gzip},
        {"BZh91AY&SYrest", 5, InputFormat::Bzip2},
        {"PK\x03\x04rest", 1, InputFormat::Zip},
        {text, 3, InputFormat::Plain},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.substr(0, 16));
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        ASSERT_EQ(::write(ends[1], c.bytes.data(), c.first), static_cast<ssize_t>(c.first));
        std::thread writer([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const std::size_t rest = c.bytes.size() - c.first;
            EXPECT_EQ(::write(ends[1], c.bytes.data() + c.first, rest), static_cast<ssize_t>(rest));
        });
        const InputStart start = readInputStart(ends[0]);
        writer.join();
        EXPECT_FALSE(start.ended) << "the start waited for the pipe's end";
        EXPECT_EQ(formatOf(start), c.format);
        ::close(ends[1]);
        ::close(ends[0]);
    }
}

// A tar is told by its mode field as well as its "ustar", so text is judged before 262 bytes.
TEST(InputStart, TextIsToldFromATarBeforeUstar) {
    const std::string tar = makeArchive({{"a.pgn", "[Event \"A\"]\n"}}, ARCHIVE_FILTER_NONE);
    EXPECT_EQ(judgeStart(reinterpret_cast<const unsigned char*>(tar.data()), 200),
              InputFormat::Undecided);
    const std::string text = std::string(100, 'x') + "0644 x";
    EXPECT_EQ(judgeStart(reinterpret_cast<const unsigned char*>(text.data()), 104),
              InputFormat::Undecided);
    EXPECT_EQ(judgeStart(reinterpret_cast<const unsigned char*>(text.data()), text.size()),
              InputFormat::Plain);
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
        EXPECT_EQ(reading.failure, "");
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
        EXPECT_EQ(reading.failure, "");
    }
    // A gzip stream whose text is compressed again is read through both.
    FlushedStream nested;
    appendMember(nested, Codec::Gzip,
                 {makeArchive({{"data", text}}, ARCHIVE_FILTER_XZ, ARCHIVE_FORMAT_RAW)});
    EXPECT_EQ(readAll(nested.bytes).text, text);
    const Reading nothing =
        readAll(makeArchive({{"data", ""}}, ARCHIVE_FILTER_GZIP, ARCHIVE_FORMAT_RAW));
    EXPECT_EQ(nothing.text, "");
    EXPECT_EQ(nothing.failure, "");
}

// A compressed tar cut short (its gzip stream decoded directly, the tar read by libarchive) ends
// with the gzip stream's failure after text that is the start of the whole.
TEST(DecompressedSource, DamageEndsTheTextWithItsCause) {
    std::string text;
    for (int i = 0; text.size() < 1000000; ++i) text += "[Event \"" + std::to_string(i) + "\"]\n";
    const std::string whole = makeArchive({{"a.pgn", text}}, ARCHIVE_FILTER_GZIP);
    const Reading reading = readAll(whole.substr(0, whole.size() / 2));
    EXPECT_EQ(reading.failure, "gzip stream: cut short");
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
        const InputStart start = readInputStart(fd);
        DecompressedSource source(fd, start, false);
        ChunkQueue queue(4093, 4);
        std::thread filler([&] { fillChunks(source, queue); });
        ChunkCursor cursor(queue, 0, 0, ChunkCursor::NoLast, true);
        std::string seen;
        ByteWindow window;
        while (cursor.next(window)) seen.append(window.begin, window.end);
        filler.join();
        EXPECT_EQ(failureOf(cursor.error()).rfind("xz stream: ", 0) == 0, cut);
        EXPECT_EQ(seen, (text + text).substr(0, seen.size()));
        if (!cut) {
            EXPECT_EQ(seen.size(), 2 * text.size());
        }
        EXPECT_EQ(source.bytesOut(), seen.size());
        ::close(fd);
    }
}

// A gzip or zstd stream cut short gives every byte of its text that could be decoded before the
// cut, then says it was cut; cut right after a member (frame), it is a whole stream of fewer
// members. The cuts fall in the header, inside the first block, after each flush and just past it,
// around a member's end and in the last trailer.
TEST(DecompressedSource, ACutGzipOrZstdStreamGivesAllTheTextBeforeTheCut) {
    for (const Codec codec : {Codec::Gzip, Codec::Zstd}) {
        const std::string name = codec == Codec::Gzip ? "gzip" : "zstd";
        SCOPED_TRACE(name);
        const FlushedStream stream = flushedStream(codec, 2, 80);
        const std::size_t firstEnd = stream.memberEnds[0];
        const std::size_t size = stream.bytes.size();
        std::vector<std::size_t> cuts = {
            5, 30, firstEnd, firstEnd + 1, firstEnd + 2, firstEnd + 12, size - 3, size - 1, size};
        for (const std::size_t end : stream.pieceEnds) {
            cuts.push_back(end);
            cuts.push_back(end + 5);
        }
        for (const std::size_t cut : cuts) {
            SCOPED_TRACE(cut);
            const Reading reading = readAll(stream.bytes.substr(0, cut));
            const bool whole = cut == firstEnd || cut == size;
            EXPECT_EQ(reading.failure, whole ? "" : name + " stream: cut short");
            EXPECT_GE(reading.text.size(), stream.textBefore(cut));
            EXPECT_EQ(reading.text, stream.text.substr(0, reading.text.size()));
        }
    }
}

// A damaged byte in a later member: in the middle of a piece, in the header of a block (the
// byte after a flush, given the reserved block type, which gzip and zstd write in the same two
// bits) or just after it: the text of the pieces before it comes out whole, then the stream's
// damage (found by the decoder, by the member's check sum at the latest).
TEST(DecompressedSource, ADamagedGzipOrZstdStreamGivesTheTextBeforeTheDamage) {
    for (const Codec codec : {Codec::Gzip, Codec::Zstd}) {
        SCOPED_TRACE(codec == Codec::Gzip ? "gzip" : "zstd");
        const FlushedStream stream = flushedStream(codec, 2, 80);
        const std::size_t flush = stream.pieceEnds[119];
        const struct {
            std::size_t at;
            unsigned char set, flip;
        } damages[] = {
            {(flush + stream.pieceEnds[120]) / 2, 0, 0x55},
            {flush, 0x06, 0},
            {flush + 1, 0, 0x55},
        };
        for (const auto& damage : damages) {
            SCOPED_TRACE(damage.at);
            std::string damaged = stream.bytes;
            damaged[damage.at] = static_cast<char>((damaged[damage.at] | damage.set) ^ damage.flip);
            const Reading reading = readAll(damaged);
            EXPECT_EQ(
                reading.failure.rfind(codec == Codec::Gzip ? "gzip stream: " : "zstd stream: ", 0),
                0u)
                << reading.failure;
            const std::size_t before = stream.textBefore(damage.at);
            ASSERT_GE(reading.text.size(), before);
            EXPECT_EQ(reading.text.substr(0, before), stream.text.substr(0, before));
        }
    }
}

// What follows the last member or frame: another, or zero bytes to the end (padding); anything
// else is damage, and a member's first bytes cut short are a stream cut short.
TEST(DecompressedSource, WhatFollowsTheLastMemberOrFrame) {
    const struct {
        Codec codec;
        std::string after;
        std::string failure;
    } cases[] = {
        {Codec::Gzip, "\0\0\0\0"s, ""},
        {Codec::Gzip, "trailing", "gzip stream: data after its end"},
        {Codec::Gzip, "\0\0trailing"s, "gzip stream: data after its end"},
        {Codec::Gzip, "\x1f", "gzip stream: cut short"},
        {Codec::Gzip, "\x1f\x8b", "gzip stream: cut short"},
        {Codec::Gzip, "\x1f\x8b\x08\0", "gzip stream: cut short"},
        {Codec::Gzip, "\x1f\x8b\x07\0\0\0\0\0\0\x03\x03\0\0\0\0\0\0\0\0\0"s,  // method 7
         "gzip stream: unknown compression method"},
        {Codec::Zstd, "\0\0\0"s, ""},
        {Codec::Zstd, "trailing", "zstd stream: Unknown frame descriptor"},
        {Codec::Zstd, "\0trailing"s, "zstd stream: data after its end"},
        {Codec::Zstd, "\x28\xb5\x2f", "zstd stream: cut short"},
        // A skippable frame of four bytes.
        {Codec::Zstd, "\x50\x2a\x4d\x18\x04\0\0\0skip"s, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after);
        const FlushedStream stream = flushedStream(c.codec, 1, 3);
        const Reading reading = readAll(stream.bytes + c.after);
        EXPECT_EQ(reading.failure, c.failure);
        EXPECT_EQ(reading.text, stream.text);
    }
}

// A zip made in memory by libarchive's writer, its members stored (not deflated) so that their
// text stands in it as it is.
std::string makeZip(const std::vector<Member>& members) {
    return makeArchive(members, ARCHIVE_FILTER_NONE, ARCHIVE_FORMAT_ZIP, "zip:compression=store");
}

// Damage to an archive or to a stream libarchive reads: where the failure says it is, and the
// text before it.
TEST(DecompressedSource, DamageToAnArchiveSaysWhereItIs) {
    const std::string a = "[Event \"A\"]\n" + std::string(3000, 'a') + "\n";
    const std::string b = "[Event \"B\"]\n" + std::string(3000, 'b') + "\n";
    const std::string zip = makeZip({{"a.pgn", a}, {"b.pgn", b}});
    const std::string tar = makeArchive({{"a.pgn", a}, {"b.pgn", b}}, ARCHIVE_FILTER_NONE);
    const std::string bzip2 = makeArchive({{"data", a}}, ARCHIVE_FILTER_BZIP2, ARCHIVE_FORMAT_RAW);
    std::string badCrc = zip;
    badCrc[zip.find("[Event \"B\"]") + 20] ^= 1;  // b.pgn's text, stored as it is
    std::string badHeader = tar;
    badHeader[512 + 3072 + 148] ^= 1;  // the check sum of b.pgn's header, after a.pgn's 6 blocks
    const struct {
        std::string bytes;
        std::string failure;  // its start
        std::string text;     // what is read before it, at least
    } cases[] = {
        {badCrc, "zip member \"b.pgn\": ", a},
        {zip.substr(0, zip.size() - 10), "zip archive, after member \"b.pgn\": ", a + b},
        {zip + "x", "zip archive, after member \"b.pgn\": ", a + b},
        {zip + "\0\0"s, "", a + b},
        {tar.substr(0, 300), "tar archive: first header damaged or cut short", ""},
        {badHeader, "tar archive, after member \"a.pgn\": Damaged tar archive", a},
        {tar + "x", "tar archive, after member \"b.pgn\": data after its end", a + b},
        {bzip2.substr(0, 12), "bzip2 stream: cut short or damaged at its start", ""},
        {bzip2 + "x", "bzip2 stream: data after its end", a},
        {bzip2 + "\0"s, "", a},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failure);
        const Reading reading = readAll(c.bytes);
        EXPECT_EQ(reading.failure.substr(0, c.failure.size()), c.failure);
        EXPECT_EQ(reading.failure.empty(), c.failure.empty());
        EXPECT_EQ(reading.text.substr(0, c.text.size()), c.text);
    }
}

// From a pipe that pauses, the text of the compressed bytes that came is handed on in a chunk
// while the pipe stays open, once it is long enough to tell that it begins no archive.
TEST(DecompressedSource, HandsOnTheTextOfAPipeThatPaused) {
    for (const Codec codec : {Codec::Gzip, Codec::Zstd}) {
        SCOPED_TRACE(codec == Codec::Gzip ? "gzip" : "zstd");
        FlushedStream stream;
        const std::string first = "[Event \"A\"]\n[Site \"" + std::string(100, 'x') + "\"]\n";
        appendMember(stream, codec, {first, std::string(200000, 'y')});
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        const std::size_t firstEnd = stream.pieceEnds[0];
        ASSERT_EQ(::write(ends[1], stream.bytes.data(), firstEnd), static_cast<ssize_t>(firstEnd));
        // The first bytes go through the start as the driver reads them.
        const InputStart start = readInputStart(ends[0]);
        ASSERT_TRUE(isPacked(start));
        DecompressedSource source(ends[0], start, true);
        ChunkQueue queue(1 << 16, 8);
        std::thread filler([&] { fillChunks(source, queue); });
        for (int i = 0; i < 500 && !queue.ready(0); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_TRUE(queue.ready(0)) << "nothing was handed on while the pipe paused";
        const std::size_t rest = stream.bytes.size() - firstEnd;
        ASSERT_EQ(::write(ends[1], stream.bytes.data() + firstEnd, rest),
                  static_cast<ssize_t>(rest));
        ::close(ends[1]);
        const ChunkRef chunk = queue.chunk(0);
        ASSERT_TRUE(chunk);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(chunk->bytes), chunk->size), first);
        filler.join();
        EXPECT_EQ(queue.error(), 0);
        EXPECT_EQ(source.bytesOut(), stream.text.size());
        ::close(ends[0]);
    }
}
