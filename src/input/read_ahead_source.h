#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "input/buffer_pool.h"
#include "input/byte_source.h"
#include "platform/thread.h"

// ReadAheadSource: another source's bytes read ahead on a thread of its own, once startReading() is
// called, and kept in blocks until they are taken, up to MostBytesAhead of blocks (short parts,
// such as an archive's small members, share a block); so that a decompressor works while the
// reading is still busy with what comes before it. A reader that finds nothing ready waits until
// MostBytesAhead are ready again (or the inner source ended) rather than go on at the
// decompressor's pace, a block at a time: a parallel reading that has caught up with its input
// reads much of it in order on one thread, and goes on doing so for a while after the input comes
// fast again. The blocks come from a pool, which may be shared with other sources, and go back to
// it once taken. The inner source must never wait (a regular file): nobody is there to tell.
class ReadAheadSource final : public ByteSource {
  public:
    static constexpr std::size_t BlockSize = 1 << 20;
    static constexpr std::size_t MostBytesAhead = std::size_t{96} << 20;

    // `pool` must hand out blocks of BlockSize bytes; null for a pool of the source's own.
    explicit ReadAheadSource(std::unique_ptr<ByteSource> inner,
                             std::shared_ptr<BufferPool> pool = nullptr);
    ~ReadAheadSource() override;
    ReadAheadSource(const ReadAheadSource&) = delete;
    ReadAheadSource& operator=(const ReadAheadSource&) = delete;

    // Starts the reading ahead; when no thread can be made, next() reads the inner source itself.
    void startReading(std::size_t stackSize);
    bool started() const { return started_; }

    bool next(ByteWindow& window) override;
    int error() const override;
    std::uint64_t partSerial() const override { return serial_; }
    std::string partName() const override { return name_; }

  private:
    // The bytes of a block that belong to one part of the inner source: those up to `end`, from
    // the end of the piece before (the block's start for the first).
    struct Piece {
        std::size_t end = 0;
        std::uint64_t serial = 0;
        std::string name;
    };
    // Bytes read ahead, of one part or of several short ones one after another.
    struct Block {
        unsigned char* bytes = nullptr;  // the pool's
        std::size_t size = 0;
        std::vector<Piece> pieces;
    };

    static void run(void* self);
    void readAll();
    // Hands the block being filled on to the reader.
    void handOn(Block& block);

    std::unique_ptr<ByteSource> inner_;
    std::shared_ptr<BufferPool> pool_;
    Thread thread_;
    bool started_ = false;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Block> blocks_;     // read ahead, not yet taken
    std::size_t memoryAhead_ = 0;  // of the blocks read ahead, each counted whole
    bool ended_ = false;           // the inner source has no more bytes
    bool stopping_ = false;        // the reader went away
    int error_ = 0;

    Block current_;             // the block of the last window handed out
    std::size_t piece_ = 0;     // the piece of it that window was
    std::uint64_t serial_ = 0;  // the part of that window
    std::string name_;
    std::uint64_t offset_ = 0;
};
