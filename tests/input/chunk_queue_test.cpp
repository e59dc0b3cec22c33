// The chunks of the parallel reading: what a cursor reads across them, when a chunk goes back to
// the filler (when its last hold lets go), and how a pipe is cut into chunks.
#include "input/chunk_queue.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "input/chunk_cursor.h"
#include "input/chunk_filler.h"
#include "pgn/input_stream.h"
#include "support/pausing_source.h"

namespace {

std::string readAll(PgnInput& input) {
    std::string text;
    for (int c; (c = input.read()) != EndOfInputChar;) text.push_back(static_cast<char>(c));
    return text;
}

std::string bytesOf(const Chunk& chunk) {
    return std::string(reinterpret_cast<const char*>(chunk.bytes), chunk.size);
}

// GatedSource: text in windows of 10 bytes, of which only the first `open` come until open() is
// called; it tells its wait hook before it waits.
class GatedSource final : public ByteSource {
  public:
    GatedSource(const std::string& text, int open) : text_(text), open_(open) {}

    bool next(ByteWindow& window) override {
        if (at_ == text_.size()) return false;
        if (given_ == open_ && hook_ != nullptr) hook_->waiting();
        {
            std::unique_lock<std::mutex> lock(lock_);
            opened_.wait(lock, [this] { return given_ < open_; });
        }
        const std::size_t n = text_.size() - at_ < 10 ? text_.size() - at_ : 10;
        const auto* bytes = reinterpret_cast<const unsigned char*>(text_.data());
        window = {bytes + at_, bytes + at_ + n, at_};
        at_ += n;
        ++given_;
        return true;
    }
    int error() const override { return 0; }
    void setWaitHook(WaitHook* hook) override { hook_ = hook; }

    void open() {
        std::lock_guard<std::mutex> guard(lock_);
        open_ = 1 << 30;
        opened_.notify_all();
    }
    bool gave(const ByteWindow& window) const {
        return window.begin >= reinterpret_cast<const unsigned char*>(text_.data()) &&
               window.end <= reinterpret_cast<const unsigned char*>(text_.data()) + text_.size();
    }

  private:
    const std::string& text_;
    std::size_t at_ = 0;
    int given_ = 0;
    int open_;
    std::mutex lock_;
    std::condition_variable opened_;
    WaitHook* hook_ = nullptr;
};

}  // namespace

// A writer that reads on beyond its first chunk and catches up with the filler is lent the source
// and reads its windows as they come, without their copy; given back in the middle of a window,
// the chunks go on from there with the rest of that window, and the input's end is reported.
TEST(ChunkCursor, TheWriterBorrowsTheSourceAndGivesItBackMidWindow) {
    std::string text;
    for (int i = 0; i < 200; ++i) text.push_back(static_cast<char>('a' + i % 26));
    ChunkQueue queue(4, 16);
    GatedSource source(text, 3);
    std::thread filler([&] { fillChunks(source, queue); });
    // The rest of the source comes once the writer waits for it at the filler's front.
    std::thread opener([&] {
        while (!queue.sourceWanted()) std::this_thread::yield();
        source.open();
    });

    std::string read;
    bool borrowed = false;
    ChunkCursor cursor(queue, 0, 0, ChunkCursor::NoLast, true);
    ByteWindow window;
    while (read.size() < 83 && cursor.next(window)) {
        borrowed = borrowed || source.gave(window);
        read.append(reinterpret_cast<const char*>(window.begin),
                    static_cast<std::size_t>(window.end - window.begin));
    }
    opener.join();
    EXPECT_TRUE(borrowed);
    ASSERT_GE(read.size(), 83u);
    cursor.giveBack(83);

    ChunkCursor after(queue, queue.writerAt(83).index, 83, ChunkCursor::NoLast, true);
    PgnInput input(after);
    EXPECT_EQ(text.substr(0, 83) + readAll(input), text);
    EXPECT_FALSE(after.abandoned());
    EXPECT_EQ(input.error(), 0);
    filler.join();
}

// From any offset, a cursor gives the bytes from there to the end, and the offsets count on.
TEST(ChunkCursor, ReadsOnFromAnyOffsetToTheEnd) {
    const std::string text = "[Event \"A\"]\r\n1. e4 e5 {a\nb} 1-0\n\n[Event \"B\"]\n*\n";
    ChunkQueue queue(5, 64);
    PausingSource source(text, 5);
    fillChunks(source, queue);
    for (std::size_t from = 0; from <= text.size(); ++from) {
        SCOPED_TRACE(from);
        ChunkCursor cursor(queue, from / 5, from);
        PgnInput input(cursor);
        EXPECT_EQ(input.offset(), from);
        EXPECT_EQ(readAll(input), text.substr(from));
        EXPECT_EQ(input.offset(), text.size());
        EXPECT_FALSE(cursor.abandoned());
        EXPECT_FALSE(input.failed());
    }
}

// A cursor with a last chunk stops before reading past it and says so; one that reaches the
// input's end within it does not; a read error ends every cursor at the same place. A cursor that
// comes to a chunk the writer has passed stops there too, the chunk it holds read whole.
TEST(ChunkCursor, StopsAtItsLastChunkAtAPassedChunkOrAtTheInputsEnd) {
    const std::string text(23, 'x');
    ChunkQueue queue(5, 64);
    PausingSource source(text, 5, EIO);
    fillChunks(source, queue);
    {
        ChunkCursor cursor(queue, 1, 7, 2);
        PgnInput input(cursor);
        EXPECT_EQ(readAll(input).size(), 8u);  // 7..14
        EXPECT_TRUE(cursor.abandoned());
    }
    {
        ChunkCursor cursor(queue, 3, 16, 4);
        PgnInput input(cursor);
        EXPECT_EQ(readAll(input).size(), 7u);
        EXPECT_FALSE(cursor.abandoned());
        EXPECT_EQ(input.error(), EIO);
    }
    {
        ChunkCursor cursor(queue, 2, 12);
        ByteWindow window;
        ASSERT_TRUE(cursor.next(window));
        queue.writerPassed(4);
        EXPECT_EQ(std::string(window.begin, window.end), "xxx");
        EXPECT_FALSE(cursor.next(window));
        EXPECT_TRUE(cursor.abandoned());
        EXPECT_EQ(cursor.error(), 0);
    }
}

// A chunk goes back to the filler when its last hold lets go: the queue's own, for the writer,
// until the writer passes it, and those of the workers that read it.
TEST(ChunkQueue, AChunkComesBackWhenItsLastHoldLetsGo) {
    ChunkQueue queue(4, 4);
    PausingSource source("abcdefghijklmnop", 4);
    fillChunks(source, queue);
    EXPECT_EQ(queue.freeChunks(), 0u);

    ChunkRef claimed = queue.claim();
    ASSERT_TRUE(claimed);
    EXPECT_EQ(claimed->index, 0u);
    ChunkRef readOn = queue.chunk(1);  // the worker of chunk 0 reads on into chunk 1
    ASSERT_TRUE(readOn);
    ChunkRef copy = readOn;

    queue.writerPassed(2);
    EXPECT_EQ(queue.freeChunks(), 0u);
    EXPECT_FALSE(queue.chunk(1)) << "a chunk the writer passed is of no more use";
    EXPECT_EQ(bytesOf(*readOn), "efgh");  // but stays as it is while it is held
    claimed.reset();
    EXPECT_EQ(queue.freeChunks(), 1u);
    readOn.reset();
    EXPECT_EQ(queue.freeChunks(), 1u);
    copy.reset();
    EXPECT_EQ(queue.freeChunks(), 2u);

    // A chunk the writer has passed is never claimed: the next claim is chunk 2.
    claimed = queue.claim();
    ASSERT_TRUE(claimed);
    EXPECT_EQ(claimed->index, 2u);
    const ChunkQueue::Place place = queue.writerAt(13);
    EXPECT_EQ(place.index, 3u);
    EXPECT_EQ(place.end, 16u);
    EXPECT_EQ(queue.freeChunks(), 2u);
    claimed.reset();
    EXPECT_EQ(queue.freeChunks(), 3u);
    EXPECT_EQ(queue.writerAt(16).index, 4u);  // where the published bytes end
    EXPECT_EQ(queue.freeChunks(), 4u);

    // A chunk taken and not published goes back as well.
    ChunkRef unpublished = queue.emptyChunk();
    EXPECT_EQ(queue.freeChunks(), 3u);
    unpublished.reset();
    EXPECT_EQ(queue.freeChunks(), 4u);

    queue.stop();
    EXPECT_FALSE(queue.claim());
    EXPECT_FALSE(queue.emptyChunk());
}

// The filler waits for a free chunk, and has one once the writer passes the only chunk there is.
TEST(ChunkQueue, TheFillerWaitsUntilAChunkComesBack) {
    ChunkQueue queue(4, 1);
    const std::string text = "abcdefgh";
    PausingSource source(text, 4);
    std::thread filler([&] { fillChunks(source, queue); });
    ChunkCursor cursor(queue, 0, 0, ChunkCursor::NoLast, true);
    PgnInput input(cursor);
    EXPECT_EQ(readAll(input), text);
    filler.join();
    EXPECT_EQ(input.error(), 0);
}

// StayingSource: text in windows of 64 KiB that stay valid (as a mapped file's), which notes the
// stretches its reader lets go of.
class StayingSource final : public ByteSource {
  public:
    explicit StayingSource(const std::string& text) : text_(text) {}
    bool next(ByteWindow& window) override {
        if (at_ == text_.size()) return false;
        const std::size_t n = text_.size() - at_ < 65536 ? text_.size() - at_ : 65536;
        const auto* bytes = reinterpret_cast<const unsigned char*>(text_.data());
        window = {bytes + at_, bytes + at_ + n, at_};
        at_ += n;
        return true;
    }
    int error() const override { return 0; }
    bool windowsStay() const override { return true; }
    void letGo(const unsigned char* begin, std::size_t size) override {
        const std::lock_guard<std::mutex> guard(lock_);
        let_.emplace_back(begin - reinterpret_cast<const unsigned char*>(text_.data()), size);
    }
    std::vector<std::pair<std::ptrdiff_t, std::size_t>> letGoOf() {
        const std::lock_guard<std::mutex> guard(lock_);
        return let_;
    }

  private:
    const std::string& text_;
    std::size_t at_ = 0;
    std::mutex lock_;
    std::vector<std::pair<std::ptrdiff_t, std::size_t>> let_;
};

// The bytes of a source that stay are not copied: its chunks show its own bytes, in order, and
// the bytes of the chunks that came back are let go of, each once, all but the last few chunks'.
TEST(FillChunks, ShowsTheBytesOfASourceThatStaysAndLetsGoOfThemOnce) {
    std::string text;
    for (int line = 0; text.size() < (std::size_t{12} << 20); ++line)
        text += std::to_string(line) + " [Event]\n";
    constexpr std::size_t ChunkSize = 16 * 1024;
    constexpr int Chunks = 8;
    ChunkQueue queue(ChunkSize, Chunks);
    StayingSource source(text);
    std::thread filler([&] { fillChunks(source, queue); });
    std::string read;
    for (std::uint64_t index = 0;; ++index) {
        const ChunkRef chunk = queue.chunk(index);
        if (!chunk) break;
        EXPECT_EQ(chunk->offset, read.size());
        // The chunk's bytes are the text's own.
        EXPECT_EQ(reinterpret_cast<const char*>(chunk->bytes), text.data() + chunk->offset);
        read += bytesOf(*chunk);
        queue.writerPassed(index + 1);
    }
    filler.join();
    EXPECT_TRUE(read == text);

    auto let = source.letGoOf();
    std::sort(let.begin(), let.end());
    std::size_t total = 0;
    std::ptrdiff_t end = 0;
    for (const auto& [from, size] : let) {
        EXPECT_GE(from, end);  // none twice
        end = from + static_cast<std::ptrdiff_t>(size);
        total += size;
    }
    EXPECT_LE(static_cast<std::size_t>(end), text.size());
    // What may still be held or gathered at the end: the chunks in flight and one stretch.
    EXPECT_GE(total + Chunks * ChunkSize + (std::size_t{4} << 20), text.size());
}

// A pipe that pauses: what came before the pause is handed on as a chunk of its own, without
// waiting for the chunk to fill.
TEST(FillChunks, HandsOnWhatAPipeGaveBeforeItPaused) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ChunkQueue queue(1 << 16, 8);
    DescriptorSource source(ends[0], {}, true);
    std::thread filler([&] { fillChunks(source, queue); });
    ASSERT_EQ(::write(ends[1], "[Event \"A\"]\n", 12), 12);
    const ChunkRef first = queue.chunk(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(bytesOf(*first), "[Event \"A\"]\n");
    const std::string rest(200000, 'y');
    ASSERT_EQ(::write(ends[1], rest.data(), rest.size()), static_cast<ssize_t>(rest.size()));
    ::close(ends[1]);
    const ChunkRef second = queue.chunk(1);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->offset, 12u);
    filler.join();
    EXPECT_EQ(queue.error(), 0);
    ::close(ends[0]);
}

// A filler that waits for a silent pipe stops when the queue is stopped, without an end to report.
TEST(FillChunks, StopsWhileAPipeStaysSilent) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ChunkQueue queue(1 << 16, 8);
    DescriptorSource source(ends[0], {}, true);
    std::thread filler([&] { fillChunks(source, queue); });
    ASSERT_EQ(::write(ends[1], "[Event", 6), 6);
    ASSERT_TRUE(queue.chunk(0));
    queue.stop();
    filler.join();
    EXPECT_EQ(source.error(), ECANCELED);
    EXPECT_FALSE(queue.endsBefore(1));
    ::close(ends[1]);
    ::close(ends[0]);
}
