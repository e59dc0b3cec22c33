#pragma once

#include <cstdint>

#include "input/byte_source.h"
#include "input/chunk.h"
#include "input/chunk_queue.h"

// ChunkCursor: the bytes of a ChunkQueue as a ByteSource, from an offset in a chunk onward, chunk
// after chunk, holding the one whose bytes it hands out (none while it waits for the next). A
// cursor with a last chunk stops before reading past it and says so (abandoned) rather than report
// the input's end, and so does one that comes to a chunk the writer has passed (nobody needs what
// it would read) or whose wait hook says stop. A cursor that reads for the writer tells the queue
// each chunk it leaves. Its wait hook is told before it waits for a chunk that has not come yet.
// A cursor stops (abandoned) where the chunks leave a gap: bytes the writer read straight from
// the source. The writer's cursor reads the source itself once the filler lends it (see
// ChunkQueue::chunkOrSource), and asks for it when it has read on beyond its first chunk: a long
// stretch, read in order; it gives the source back with giveBack.
class ChunkCursor final : public ByteSource {
  public:
    static constexpr std::uint64_t NoLast = ~std::uint64_t{0};

    ChunkCursor(ChunkQueue& queue, std::uint64_t index, std::uint64_t offset,
                std::uint64_t last = NoLast, bool forWriter = false)
        : queue_(queue), index_(index), offset_(offset), last_(last), forWriter_(forWriter) {}
    // A worker's cursor from a chunk it holds already (claimed), which it then need not ask for.
    ChunkCursor(ChunkQueue& queue, ChunkRef first, std::uint64_t offset, std::uint64_t last)
        : queue_(queue),
          given_(std::move(first)),
          index_(given_->index),
          offset_(offset),
          last_(last),
          forWriter_(false) {}

    bool next(ByteWindow& window) override;
    int error() const override { return error_; }
    std::uint64_t start() const override { return offset_; }
    void setWaitHook(WaitHook* hook) override { hook_ = hook; }

    bool abandoned() const { return abandoned_; }

    // The writer, between games at `offset`: when it reads the source itself, publishes the bytes
    // from offset on that it was given and has not read, and gives the source back.
    void giveBack(std::uint64_t offset);

  private:
    // Ends the bytes where the cursor stands: the input's end when it ends there, else what the
    // cursor was reading is left unread.
    bool stop();
    bool nextFromSource(ByteWindow& window);

    ChunkQueue& queue_;
    ChunkRef given_;  // the first chunk, when the cursor was given it
    ChunkRef chunk_;  // the chunk of the last window
    std::uint64_t index_;
    std::uint64_t offset_;
    std::uint64_t last_;
    bool forWriter_;
    std::uint64_t reached_ = 0;     // where the last chunk's bytes end
    ByteSource* source_ = nullptr;  // lent by the filler, while the cursor reads it
    ByteWindow sourceWindow_;       // the last window it gave
    unsigned char lastByte_ = 0;    // of the window before it: a reader may push it back
    WaitHook* hook_ = nullptr;
    bool started_ = false;
    bool abandoned_ = false;
    int error_ = 0;
};
