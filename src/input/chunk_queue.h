#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "input/byte_source.h"
#include "input/chunk.h"

// ChunkQueue: the chunks of one input, filled in order by one filler and read by the writer and
// by workers. A fixed number of chunk buffers, all allocated when the queue is made, so memory
// stays bounded on any input; each goes back to the filler when its last hold lets go (see
// ChunkRef). The queue holds every published chunk for the writer, which reads them all (itself,
// or through a worker's games), until the writer passes it; a worker holds the chunk it reads and
// the one after it, which it may read on into.
class ChunkQueue {
  public:
    // Throws std::bad_alloc when the buffers cannot be had.
    ChunkQueue(std::size_t chunkSize, int limit);
    ~ChunkQueue();
    ChunkQueue(const ChunkQueue&) = delete;
    ChunkQueue& operator=(const ChunkQueue&) = delete;

    std::size_t chunkSize() const { return chunkSize_; }

    // The filler. A free chunk, whose chunkSize() bytes are the filler's to write until it is
    // published, waiting until one is free; null once the queue is stopped. The views of the
    // chunks that went back to the free ones since the last call, which nobody holds any more,
    // are added to `unheld` when it is given.
    ChunkRef emptyChunk(std::vector<ChunkView>* unheld = nullptr);
    // Makes the first `size` bytes (at least 1) of the chunk's buffer the next chunk of the input.
    void publish(ChunkRef chunk, std::size_t size);
    // Makes the `size` bytes (1 to chunkSize()) at `bytes`, which stay as they are as long as the
    // queue, the next chunk of the input, in the place of the chunk's buffer.
    void publishView(ChunkRef chunk, const unsigned char* bytes, std::size_t size);
    // No chunk follows: the input ended cleanly (error 0) or reading failed with errno `error`.
    void finish(int error);

    // Chunk `index`, waiting until it is published; null when the writer has passed it (its bytes
    // are of no more use), when the input ends before it (see endsBefore) or the queue is stopped.
    ChunkRef chunk(std::uint64_t index);
    // Whether chunk(index) answers at once: the chunk is published, or never will be.
    bool ready(std::uint64_t index);
    // Whether the input has ended before chunk `index`.
    bool endsBefore(std::uint64_t index);

    // Workers. The next chunk no worker has claimed and the writer has not passed, waiting until it
    // is published; null when there is none left or the queue is stopped.
    ChunkRef claim();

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
    // The first chunk the writer may still read: every chunk before it is passed.
    std::uint64_t writerFrom();
    // Whether the bytes [from, to), all held for the writer, contain c.
    bool holds(std::uint64_t from, std::uint64_t to, unsigned char c);

    // The source lent to the writer. A writer that reads a long stretch in order (one game of many
    // chunks, text with no game) and has caught up with the filler reads the source's windows
    // itself rather than wait for their copies in chunks: nobody else has anything to read there,
    // and the copy and the hand-over between the threads would make the stretch slower than the
    // reading on one thread. The filler lends the source at the end of a window, with every byte
    // before it published; the writer gives it back between games (see ChunkCursor).
    //
    // The writer: chunk `index` as chunk() gives it, or null with `source` set when the filler
    // has lent it the source at that place (index being the next chunk to publish). When the
    // chunk has not come, the filler is asked for the source if `ask`.
    ChunkRef chunkOrSource(std::uint64_t index, bool ask, ByteSource*& source);
    // SourceRest: what the writer did not read of the source's last window when it gives the
    // source back: those bytes, and before them the last byte of the window before (which a
    // reader may have pushed back) when `before` is set.
    struct SourceRest {
        const unsigned char* begin = nullptr;
        const unsigned char* end = nullptr;
        bool before = false;
        unsigned char beforeByte = 0;
    };
    // The writer, between games: it read the source up to `offset`, where the chunks published
    // from now on start; the filler publishes `rest` first.
    void giveBackSource(std::uint64_t offset, const SourceRest& rest);
    // The filler, at the end of a window: whether the writer asks for the source. Then, with
    // every byte so far published: lends it, and waits until it is back. False once the reading
    // ended meanwhile (the writer read the input to its end and finished the queue, or the queue
    // was stopped): the filler is done.
    bool sourceWanted() const { return sourceWanted_.load(std::memory_order_relaxed); }
    bool lendSource(ByteSource& source, SourceRest& rest);

    // Ends the queue at once: every wait returns, the filler gets no more chunks.
    void stop();
    bool stopped();

    // errno of the read error that ended the input, 0 otherwise.
    int error();
    // The chunk buffers nobody holds.
    std::size_t freeChunks();

  private:
    friend class ChunkRef;
    // The last hold on the slot's chunk let go.
    void recycle(ChunkSlot& slot);

    // Waits on `event` until published() (under the lock), counted among the readers waiting
    // for a chunk, for whom the filler is woken at every free chunk.
    template <class Published>
    void waitToRead(std::unique_lock<std::mutex>& lock, std::condition_variable& event,
                    Published published);

    const std::size_t chunkSize_;
    const std::size_t wakeFillerAt_;           // the free chunks that wake a filler waiting for one
    std::unique_ptr<unsigned char[]> memory_;  // every chunk's bytes
    std::unique_ptr<ChunkSlot[]> slots_;
    std::vector<ChunkSlot*> free_;
    int readersWaiting_ = 0;         // in chunk(), chunkOrSource() or claim()
    std::vector<ChunkView> unheld_;  // views of chunks gone back since the filler last asked
    std::deque<ChunkRef> ahead_;     // the published chunks from writerFrom_ on, in order
    // Changed under the lock; read without it by writerFrom() and ready().
    std::atomic<std::uint64_t> writerFrom_{0};  // the index of ahead_.front(), once published
    std::atomic<std::uint64_t> published_{0};   // chunks published so far
    std::uint64_t publishedEnd_ = 0;            // the offset where their bytes end
    std::uint64_t nextClaim_ = 0;
    bool finished_ = false;
    bool stopped_ = false;
    std::atomic<bool> sourceWanted_{false};  // the writer waits at the filler's front
    ByteSource* lent_ = nullptr;             // the source, while the writer reads it
    SourceRest rest_;                        // what the writer gave back with it
    int error_ = 0;

    std::mutex lock_;
    // Each event wakes only those it concerns: a published chunk one worker to claim it, and those
    // who wait for that chunk in particular.
    std::condition_variable freed_;      // the filler waits for a free chunk
    std::condition_variable claimable_;  // workers wait for a chunk to claim
    std::condition_variable arrived_;    // readers wait for a chunk of theirs (or the source)
    std::condition_variable returned_;   // the filler waits for the source it lent
};
