// The chunks of the parallel reading: what a cursor reads across them, what the guess at game
// starts learns about a chunk's first byte, when a chunk goes back to the producer, and how a
// pipe is cut into chunks.
#include "input/chunk_queue.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include <unistd.h>

#include <gtest/gtest.h>

#include "input/chunk_filler.h"
#include "pgn/input_stream.h"
#include "support/pausing_source.h"

namespace {

std::string readAll(PgnInput& input) {
    std::string text;
    for (int c; (c = input.read()) != EndOfInputChar;) text.push_back(static_cast<char>(c));
    return text;
}

}  // namespace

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
// input's end within it does not; a read error ends every cursor at the same place.
TEST(ChunkCursor, StopsAtItsLastChunkOrAtTheInputsEnd) {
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
}

// What stands before a chunk's first byte, for every place a chunk can start.
TEST(ChunkQueue, ChunksKnowTheLineBeforeTheirFirstByte) {
    const std::string text = "[Event \"A\"]\n[Site \"S\"]\n\n1. e4 *\n[x\n\n[Event \"B\"]\r\n*";
    for (std::size_t first = 1; first < text.size(); ++first) {
        SCOPED_TRACE(first);
        ChunkQueue queue(text.size(), 4);
        Chunk* chunk = queue.emptyChunk();
        std::memcpy(chunk->bytes, text.data(), first);
        chunk->size = first;
        queue.publish(chunk);
        chunk = queue.emptyChunk();
        std::memcpy(chunk->bytes, text.data() + first, text.size() - first);
        chunk->size = text.size() - first;
        queue.publish(chunk);
        const Chunk* second = queue.chunk(1);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->offset, first);
        const bool startsLine = text[first - 1] == '\n';
        EXPECT_EQ(second->startsLine, startsLine);
        // The line that runs up to the chunk (ending at its line end when a line starts there).
        const std::size_t lineEnd = startsLine ? first - 1 : first;
        const std::size_t before = lineEnd == 0 ? std::string::npos : text.rfind('\n', lineEnd - 1);
        const std::size_t lineStart = before == std::string::npos ? 0 : before + 1;
        const bool opensTag = lineStart < lineEnd && text[lineStart] == '[';
        EXPECT_EQ(second->lineBeforeOpensTag, opensTag);
    }
}

// A chunk goes back to the producer only when the writer has passed it and neither its worker
// nor the worker of the chunk before (which reads on into it) still reads it.
TEST(ChunkQueue, AChunkComesBackWhenNobodyReadsItAnyMore) {
    ChunkQueue queue(4, 4);
    for (int i = 0; i < 4; ++i) {
        Chunk* chunk = queue.emptyChunk();
        std::memcpy(chunk->bytes, "abcd", 4);
        chunk->size = 4;
        queue.publish(chunk);
    }
    const Chunk* claimed = queue.claim();
    ASSERT_NE(claimed, nullptr);
    EXPECT_EQ(claimed->index, 0u);

    std::atomic<bool> got{false};
    std::thread producer([&] {
        Chunk* chunk = queue.emptyChunk();
        got = chunk != nullptr;
        if (chunk != nullptr) queue.giveBack(chunk);
    });
    auto settle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); };
    queue.writerPassed(2);  // chunk 0 is still its worker's, and chunk 1 its worker's next
    settle();
    EXPECT_FALSE(got);
    queue.workerDone(0);  // now both are free
    producer.join();
    EXPECT_TRUE(got);
    // A chunk the writer has passed is never claimed: the next claim is chunk 2.
    const Chunk* next = queue.claim();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->index, 2u);
    queue.stop();
    EXPECT_EQ(queue.claim(), nullptr);
    EXPECT_EQ(queue.emptyChunk(), nullptr);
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
    const Chunk* first = queue.chunk(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(first->bytes), first->size),
              "[Event \"A\"]\n");
    const std::string rest(200000, 'y');
    ASSERT_EQ(::write(ends[1], rest.data(), rest.size()), static_cast<ssize_t>(rest.size()));
    ::close(ends[1]);
    const Chunk* second = queue.chunk(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->offset, 12u);
    filler.join();
    EXPECT_EQ(queue.error(), 0);
    ::close(ends[0]);
}
