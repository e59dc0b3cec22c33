#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "input/byte_source.h"
#include "input/input_start.h"

// Chunk: one piece of the input held in memory for the parallel reading.
struct Chunk {
    std::uint64_t index = 0;   // its place in the input's sequence of chunks, from 0
    std::uint64_t offset = 0;  // of its first byte in the input
    std::size_t size = 0;      // bytes held, at least 1 once published
    unsigned char* bytes = nullptr;
    // What stands before its first byte: whether a line starts there, and whether the line that
    // runs up to it (the one before when a line starts there) opens with "[". Read by the guess
    // at game starts.
    bool startsLine = false;
    bool lineBeforeOpensTag = false;

    std::uint64_t end() const { return offset + size; }
};

// ChunkQueue: the chunks of one input, filled in order by one producer (a thread reading a
// descriptor, say) and read by the writer and by workers. At most `limit` chunks are held at once,
// all allocated when the queue is made, so memory stays bounded on any input. A chunk goes back to
// the producer when the writer has passed it (writerPassed) and neither its own worker nor the one
// of the chunk before it (which may read on into it) still reads it.
class ChunkQueue {
  public:
    // Throws std::bad_alloc when the buffers cannot all be had.
    ChunkQueue(std::size_t chunkSize, int limit);
    ~ChunkQueue();
    ChunkQueue(const ChunkQueue&) = delete;
    ChunkQueue& operator=(const ChunkQueue&) = delete;

    std::size_t chunkSize() const { return chunkSize_; }

    // Producer. A chunk to fill (size 0, `bytes` of chunkSize()), waiting until one is free; null
    // once the queue is stopped.
    Chunk* emptyChunk();
    // Makes the chunk, filled with at least one byte, the next of the sequence.
    void publish(Chunk* chunk);
    // Gives back an empty chunk that is not published.
    void giveBack(Chunk* chunk);
    // No chunk follows: the input ended cleanly (error 0) or reading failed with errno `error`.
    void finish(int error);

    // Chunk `index`, waiting until it is published; null when the input ends before it or the
    // queue is stopped. The caller must hold it (see above).
    const Chunk* chunk(std::uint64_t index);
    // Whether chunk `index` has been published, without waiting; also true when the input ended
    // before it (chunk() then answers at once).
    bool ready(std::uint64_t index);
    // Whether chunk `index` has been published.
    bool published(std::uint64_t index);

    // Workers. The next chunk nobody has claimed and the writer has not passed, waiting until it
    // is published; null when there is none left or the queue is stopped. The worker holds it and
    // the chunk after it until workerDone.
    const Chunk* claim();
    void workerDone(std::uint64_t index);

    // Writer. It will read no chunk below `index` again.
    void writerPassed(std::uint64_t index);
    // The writer stands at `offset` between two games: it will read no chunk before the one that
    // holds offset again. Returns that chunk's index and where it ends (offset itself when it is
    // where the published bytes end: the index is then the next chunk's).
    struct Place {
        std::uint64_t index;
        std::uint64_t end;
    };
    Place writerAt(std::uint64_t offset);

    // Whether the bytes [from, to), all held by the writer, contain c.
    bool holds(std::uint64_t from, std::uint64_t to, unsigned char c);

    // Ends the queue at once: every wait returns, the producer gets no more chunks.
    void stop();
    bool stopped();

    // errno of the read error that ended the input, 0 otherwise.
    int error();

  private:
    // What the bytes published so far end with, for the flags of the next chunk.
    struct LineState {
        bool atLineStart = true;
        bool lineOpensTag = false;      // the unfinished line's first byte is "["
        bool lastLineOpensTag = false;  // the last finished line's first byte is "["
    };
    // One published chunk and who still reads it.
    struct Entry {
        Chunk* chunk;
        bool writerHolds = true;
        bool claimed = false;
        bool workerDone = false;
    };
    Entry* entryOf(std::uint64_t index);  // null when it is no longer held or not published
    bool workerReads(std::uint64_t index);
    // The index of the chunk that holds `offset`, among those the writer holds, or the index of
    // the chunk still to come when offset is where the published bytes end.
    std::uint64_t heldIndexOf(std::uint64_t offset);
    void passWriterBelow(std::uint64_t index);
    void recycleWhatIsFree();
    void wakeEveryone();
    static void noteBytes(LineState& state, const unsigned char* bytes, std::size_t size);

    const std::size_t chunkSize_;
    std::vector<std::unique_ptr<unsigned char[]>> buffers_;
    std::vector<Chunk> chunks_;
    std::vector<Chunk*> free_;
    std::deque<Entry> live_;          // published chunks from firstLive_ on, in order
    std::uint64_t firstLive_ = 0;     // index of live_.front()
    std::uint64_t published_ = 0;     // chunks published so far
    std::uint64_t publishedEnd_ = 0;  // the offset where their bytes end
    LineState lineState_;
    std::uint64_t nextClaim_ = 0;
    std::uint64_t writerFrom_ = 0;  // the writer holds the chunks from this index on
    bool finished_ = false;
    bool stopped_ = false;
    int error_ = 0;

    std::mutex lock_;
    // Who waits for what, so that each event wakes only those it concerns.
    std::condition_variable freed_;      // the producer, for a free chunk
    std::condition_variable claimable_;  // workers, for a chunk to claim
    std::condition_variable arrived_;    // readers, for a chunk of theirs
    int waitingForSpace_ = 0;
    int waitingToClaim_ = 0;
    int waitingForChunk_ = 0;
};

// ChunkCursor: the bytes of a ChunkQueue as a ByteSource, from an offset in a held chunk onward,
// chunk after chunk. A cursor with a last chunk stops before reading past it and says so
// (abandoned), rather than reporting the input's end; one that passes chunks for the writer tells
// the queue each chunk it leaves. Its wait hook is told before it waits for a chunk that has not
// come yet; told to stop, it stops there (abandoned).
class ChunkCursor final : public ByteSource {
  public:
    static constexpr std::uint64_t NoLast = ~std::uint64_t{0};

    ChunkCursor(ChunkQueue& queue, std::uint64_t index, std::uint64_t offset,
                std::uint64_t last = NoLast, bool forWriter = false);

    bool next(ByteWindow& window) override;
    int error() const override { return error_; }
    std::uint64_t start() const override { return offset_; }

    void setWaitHook(WaitHook* hook) override { hook_ = hook; }

    bool abandoned() const { return abandoned_; }

  private:
    ChunkQueue& queue_;
    std::uint64_t index_;
    std::uint64_t offset_;
    std::uint64_t last_;
    bool forWriter_;
    WaitHook* hook_ = nullptr;
    bool started_ = false;
    bool abandoned_ = false;
    int error_ = 0;
};
