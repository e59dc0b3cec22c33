// Where offsets of an input stand, told from the line feeds and parts noted as its bytes passed;
// and the bytes of a source read ahead on a thread of their own, with their parts.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "input/byte_source.h"
#include "input/line_index.h"
#include "input/read_ahead_source.h"

namespace {

// PartedSource: texts handed out one window each, every text a part of its own named by it.
class PartedSource final : public ByteSource {
  public:
    explicit PartedSource(std::vector<std::string> parts) : parts_(std::move(parts)) {}
    bool next(ByteWindow& window) override {
        if (next_ == parts_.size()) return false;
        const std::string& text = parts_[next_++];
        const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
        window = {bytes, bytes + text.size(), offset_};
        offset_ += text.size();
        return true;
    }
    int error() const override { return 0; }
    std::uint64_t partSerial() const override { return next_; }
    std::string partName() const override { return "part" + std::to_string(next_); }

  private:
    std::vector<std::string> parts_;
    std::size_t next_ = 0;
    std::uint64_t offset_ = 0;
};

// Notes 1000 blocks of 1000 blank lines, calling afterBlock(offset noted to) after each; returns
// the offset where they end.
template <class AfterBlock>
std::uint64_t noteBlankLines(LineIndex& index, AfterBlock afterBlock) {
    const std::string lines(1000, '\n');
    const auto* bytes = reinterpret_cast<const unsigned char*>(lines.data());
    std::uint64_t offset = 0;
    for (int block = 0; block < 1000; ++block) {
        index.noteBytes(bytes, bytes + lines.size(), offset);
        offset += lines.size();
        afterBlock(offset);
    }
    return offset;
}

std::string located(LineIndex& index, std::uint64_t offset) {
    const Location location = index.locate(offset);
    return location.name + ":" + std::to_string(location.line);
}

}  // namespace

TEST(LineIndex, TellsNameAndLineOfEveryOffset) {
    // Lines long enough to take several bytes in the index, and empty ones.
    const std::string longLine(300, 'x');
    const std::string first = "a\n" + longLine + "\n\nb";
    const std::string second = "\n" + std::string(20000, 'y') + "\nz\n";
    PartedSource parts({first, second});
    LineIndex index;
    LineCountingSource source(parts, index, "unused");
    ByteWindow window;
    while (source.next(window)) {
    }
    const std::uint64_t secondAt = first.size();
    const struct {
        std::uint64_t offset;
        std::string where;
    } cases[] = {
        {0, "part1:1"},
        {1, "part1:1"},  // a line feed belongs to the line it ends
        {2, "part1:2"},
        {2 + 300, "part1:2"},
        {3 + 300, "part1:3"},
        {4 + 300, "part1:4"},
        {secondAt, "part2:1"},  // each part counts from 1
        {secondAt + 1, "part2:2"},
        {secondAt + 20001, "part2:2"},
        {secondAt + 20002, "part2:3"},
        {3, "part1:2"},  // an offset before the last one asked
        {secondAt + 20003, "part2:3"},
    };
    for (const auto& c : cases) EXPECT_EQ(located(index, c.offset), c.where) << c.offset;
    const Location end = index.locateEnd();
    EXPECT_EQ(end.name, "part2");
    EXPECT_EQ(end.line, 4u);
}

TEST(LineIndex, APartWithoutANameHasTheFirstName) {
    MemorySource memory("one\ntwo\n", 8, 3);
    LineIndex index;
    LineCountingSource source(memory, index, "games.pgn");
    ByteWindow window;
    while (source.next(window)) {
    }
    EXPECT_EQ(located(index, 5), "games.pgn:2");
}

// The lines a reader has passed are let go as it goes, so that an input of any length costs the
// index only the stretch noted ahead of the reader, and the places after them stay right.
TEST(LineIndex, LetsGoOfTheLinesBeforeTheReader) {
    LineIndex index;
    // The reader stays a block behind the bytes noted.
    const std::uint64_t offset =
        noteBlankLines(index, [&](std::uint64_t noted) { index.forgetBefore(noted - 1000); });
    EXPECT_LT(index.heldBytes(), 4 * 64 * 1024u);
    EXPECT_EQ(index.locate(offset - 1).line, offset);
    EXPECT_EQ(index.locateEnd().line, offset + 1);
}

// Lines no note is about, far behind the bytes noted, are let go without the reader saying so: a
// stretch of blank lines with no game in it streams through at constant memory.
TEST(LineIndex, LetsGoOfTheLinesFarBehindTheBytesNoted) {
    LineIndex index;
    index.keepBehind(100000);
    const std::uint64_t offset = noteBlankLines(index, [](std::uint64_t) {});
    EXPECT_LT(index.heldBytes(), 4 * (100000 + 64 * 1024u));
    EXPECT_EQ(index.locate(offset - 50000).line, offset - 50000 + 1);
}

TEST(ReadAheadSource, GivesTheBytesInOrderWithTheirParts) {
    const std::string big(3 * ReadAheadSource::BlockSize + 5, 'q');
    for (const bool started : {false, true}) {
        SCOPED_TRACE(started ? "on its thread" : "in the caller");
        ReadAheadSource source(
            std::make_unique<PartedSource>(std::vector<std::string>{"first", big, "last"}));
        if (started) source.startReading(1 << 20);
        ASSERT_EQ(source.started(), started);
        std::string text, names;
        std::uint64_t offset = 0;
        ByteWindow window;
        while (source.next(window)) {
            EXPECT_EQ(window.offset, offset);
            offset += static_cast<std::uint64_t>(window.end - window.begin);
            text.append(window.begin, window.end);
            if (names.empty() || names.substr(names.size() - 5) != source.partName())
                names += source.partName();
        }
        EXPECT_EQ(source.error(), 0);
        EXPECT_EQ(text, "first" + big + "last");
        EXPECT_EQ(names, "part1part2part3");
    }
}

// Sources that share a pool hand out their own bytes, also in blocks another source used before.
TEST(ReadAheadSource, SourcesSharingAPoolGiveTheirOwnBytes) {
    auto pool = std::make_shared<BufferPool>(ReadAheadSource::BlockSize);
    for (const char fill : {'a', 'b'}) {
        const std::string text(2 * ReadAheadSource::BlockSize + (fill == 'a' ? 9 : 5), fill);
        ReadAheadSource source(std::make_unique<PartedSource>(std::vector<std::string>{text}),
                               pool);
        source.startReading(1 << 20);
        std::string read;
        ByteWindow window;
        while (source.next(window)) read.append(window.begin, window.end);
        EXPECT_EQ(read, text);
    }
}

// Short parts (an archive of small members) share the blocks read ahead rather than take one
// each, and still come in windows of one part each, named by it.
TEST(ReadAheadSource, ShortPartsShareBlocksAndComeOneWindowEach) {
    constexpr std::size_t mostBlocks = ReadAheadSource::MostBytesAhead / ReadAheadSource::BlockSize;
    const std::vector<std::string> parts(3 * mostBlocks, "1. e4 e5 ");
    auto pool = std::make_shared<BufferPool>(ReadAheadSource::BlockSize);
    ReadAheadSource source(std::make_unique<PartedSource>(parts), pool);
    source.startReading(1 << 20);
    std::size_t windows = 0;
    ByteWindow window;
    while (source.next(window)) {
        ++windows;
        EXPECT_EQ(std::string(window.begin, window.end), parts.front());
        EXPECT_EQ(source.partName(), "part" + std::to_string(windows));
    }
    EXPECT_EQ(windows, parts.size());
    EXPECT_LT(pool->buffersMade(), mostBlocks / 4);
}
