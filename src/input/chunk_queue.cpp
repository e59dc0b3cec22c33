/*
 * Passes the input from a filler to the writer and the workers through a fixed set of slots. A
 * slot leaves free_ in emptyChunk(), is published into ahead_, where readers copy holds of it, and
 * comes back through recycle() when the last hold goes, the queue's own being dropped by
 * writerPassed(). ahead_ keeps the chunks from writerFrom_ up to published_, so index -
 * writerFrom_ finds one. The filler can also lend its source to the writer and sleep until it is
 * given back.
 */
#include "input/chunk_queue.h"

#include <cstring>

// The memory is allocated once, so a filler that outruns the readers has to wait for a free slot.
// With a limit of 64 it is woken at 8 free chunks, with 15 or fewer at the first.
ChunkQueue::ChunkQueue(std::size_t chunkSize, int limit)
    : chunkSize_(chunkSize),
      wakeFillerAt_(limit / 8 > 1 ? static_cast<std::size_t>(limit / 8) : 1),
      memory_(new unsigned char[chunkSize * static_cast<std::size_t>(limit)]),
      slots_(new ChunkSlot[static_cast<std::size_t>(limit)]) {
    // Room for every slot, so that recycle(), reached from a noexcept reset(), never has to grow
    // the list.
    free_.reserve(static_cast<std::size_t>(limit));
    for (int i = 0; i < limit; ++i) {
        ChunkSlot& slot = slots_[static_cast<std::size_t>(i)];
        slot.buffer = memory_.get() + chunkSize * static_cast<std::size_t>(i);
        slot.queue = this;
        free_.push_back(&slot);
    }
}

ChunkQueue::~ChunkQueue() {
    // The holds of the writer go back while the queue is whole (every other hold is gone).
    ahead_.clear();
}

void ChunkQueue::recycle(ChunkSlot& slot) {
    std::lock_guard<std::mutex> guard(lock_);
    free_.push_back(&slot);
    // A view is told once: the slot shows its buffer again until it is published anew.
    Chunk& chunk = slot.chunk;
    if (chunk.bytes != nullptr && chunk.bytes != slot.buffer)
        unheld_.push_back({chunk.bytes, chunk.size});
    chunk.bytes = slot.buffer;
    // The filler is woken for a few chunks at a time, which it then fills one after another,
    // unless a reader waits for the next chunk meanwhile.
    if (free_.size() >= wakeFillerAt_ || readersWaiting_ > 0) freed_.notify_one();
}

template <class Published>
void ChunkQueue::waitToRead(std::unique_lock<std::mutex>& lock, std::condition_variable& event,
                            Published published) {
    if (published()) return;
    // Counted under the lock, so that a chunk recycled during the wait wakes the filler at once.
    ++readersWaiting_;
    // The filler may still sleep over a few free chunks, too few for recycle() to have woken it;
    // without this call both sides could wait for each other.
    if (!free_.empty()) freed_.notify_one();
    event.wait(lock, published);
    --readersWaiting_;
}

ChunkRef ChunkQueue::emptyChunk(std::vector<ChunkView>* unheld) {
    std::unique_lock<std::mutex> lock(lock_);
    freed_.wait(lock, [this] { return stopped_ || !free_.empty(); });
    // Handed over even after a stop.
    if (unheld != nullptr) {
        unheld->insert(unheld->end(), unheld_.begin(), unheld_.end());
        unheld_.clear();
    }
    if (stopped_) return {};
    ChunkSlot* slot = free_.back();
    free_.pop_back();
    // The one hold of the ChunkRef returned; publishing moves it into ahead_ without counting
    // again.
    slot->holders.store(1, std::memory_order_relaxed);
    return ChunkRef(slot);
}

void ChunkQueue::publish(ChunkRef chunk, std::size_t size) {
    const unsigned char* bytes = chunk.buffer();
    publishView(std::move(chunk), bytes, size);
}

void ChunkQueue::publishView(ChunkRef chunk, const unsigned char* bytes, std::size_t size) {
    std::lock_guard<std::mutex> guard(lock_);
    Chunk& published = chunk.slot_->chunk;
    published.bytes = bytes;
    published.index = published_;
    // Chunks of 100 and 50 bytes published first get offsets 0 and 100, and the next one 150.
    published.offset = publishedEnd_;
    published.size = size;
    publishedEnd_ += size;
    ++published_;
    ahead_.push_back(std::move(chunk));
    // One chunk is work for one worker, but readers on arrived_ wait for different indexes, so all
    // of them have to look.
    claimable_.notify_one();
    arrived_.notify_all();
}

void ChunkQueue::finish(int error) {
    std::lock_guard<std::mutex> guard(lock_);
    finished_ = true;
    error_ = error;
    claimable_.notify_all();
    arrived_.notify_all();
    // The writer may meet the input's end while it has the source on loan; this wakes the filler
    // in lendSource(), which then returns false.
    returned_.notify_all();
}

ChunkRef ChunkQueue::chunkOrSource(std::uint64_t index, bool ask, ByteSource*& source) {
    std::unique_lock<std::mutex> lock(lock_);
    source = nullptr;
    // The source is asked for only when the writer would have to wait.
    if (index >= published_ && !finished_ && !stopped_) {
        if (ask) sourceWanted_.store(true, std::memory_order_relaxed);
        waitToRead(lock, arrived_,
                   [&] { return stopped_ || finished_ || index < published_ || lent_ != nullptr; });
    }
    if (stopped_ || index < writerFrom_) return {};
    // Published chunks go before a lent source, because their bytes come earlier in the input.
    if (index < published_) return ahead_[static_cast<std::size_t>(index - writerFrom_)];
    source = lent_;
    return {};
}

void ChunkQueue::giveBackSource(std::uint64_t offset, const SourceRest& rest) {
    std::lock_guard<std::mutex> guard(lock_);
    // Chunks go on where the writer stopped: if they ended at 1000 and it read on to 5000, the
    // next starts at 5000. That jump is how a ChunkCursor notices the gap.
    publishedEnd_ = offset;
    rest_ = rest;
    lent_ = nullptr;
    returned_.notify_one();
}

bool ChunkQueue::lendSource(ByteSource& source, SourceRest& rest) {
    std::unique_lock<std::mutex> lock(lock_);
    if (stopped_ || finished_) return false;
    // Taken by the writer when it next comes to the filler's front, whether it asks again or not.
    sourceWanted_.store(false, std::memory_order_relaxed);
    lent_ = &source;
    arrived_.notify_all();
    // The filler sleeps through the whole loan, so the source has one user at a time.
    returned_.wait(lock, [&] { return stopped_ || finished_ || lent_ == nullptr; });
    rest = rest_;
    return !stopped_ && !finished_;
}

ChunkRef ChunkQueue::chunk(std::uint64_t index) {
    std::unique_lock<std::mutex> lock(lock_);
    waitToRead(lock, arrived_, [&] { return stopped_ || finished_ || index < published_; });
    if (stopped_ || index >= published_ || index < writerFrom_) return {};
    return ahead_[static_cast<std::size_t>(index - writerFrom_)];
}

bool ChunkQueue::ready(std::uint64_t index) {
    // Spares the lock in the common case; published_ only grows, so an old value merely leads to
    // the locked check.
    if (index < published_.load(std::memory_order_acquire)) return true;
    std::lock_guard<std::mutex> guard(lock_);
    return stopped_ || finished_ || index < published_;
}

bool ChunkQueue::endsBefore(std::uint64_t index) {
    std::lock_guard<std::mutex> guard(lock_);
    return finished_ && index >= published_;
}

ChunkRef ChunkQueue::claim() {
    std::unique_lock<std::mutex> lock(lock_);
    // A chunk the writer has passed needs no worker.
    auto next = [this] {
        const std::uint64_t from = writerFrom_;
        // With nextClaim_ at 3 and the writer at 5, the next claim is 5.
        return nextClaim_ > from ? nextClaim_ : from;
    };
    waitToRead(lock, claimable_, [&] { return stopped_ || finished_ || next() < published_; });
    nextClaim_ = next();
    if (stopped_ || nextClaim_ >= published_) return {};
    // Moving nextClaim_ on under the lock gives each chunk to one worker at most; the copy leaves
    // the queue's own hold in ahead_.
    return ahead_[static_cast<std::size_t>(nextClaim_++ - writerFrom_)];
}

void ChunkQueue::writerPassed(std::uint64_t index) {
    for (;;) {
        // Let go of after the lock: letting go of a chunk's last hold takes it.
        ChunkRef passed;
        std::lock_guard<std::mutex> guard(lock_);
        // Stops at the last published chunk even when index lies beyond it, as ahead_ is then
        // empty.
        if (writerFrom_ >= index || writerFrom_ == published_) return;
        passed = std::move(ahead_.front());
        ahead_.pop_front();
        ++writerFrom_;
    }
}

// Finds the first held chunk that ends after the offset and passes those before it. With chunks
// over 0-100 and 100-200, offset 150 gives index 1 and 200, that chunk's end; when no chunk
// reaches past the offset, the place is the next index to be published and the offset itself.
ChunkQueue::Place ChunkQueue::writerAt(std::uint64_t offset) {
    Place place{0, offset};
    {
        std::lock_guard<std::mutex> guard(lock_);
        place.index = published_;
        for (const ChunkRef& chunk : ahead_) {
            if (offset < chunk->end()) {
                place = {chunk->index, chunk->end()};
                break;
            }
        }
    }
    writerPassed(place.index);
    return place;
}

std::uint64_t ChunkQueue::writerFrom() { return writerFrom_.load(std::memory_order_acquire); }

// Looks only at chunks still in ahead_, so false does not speak for bytes passed, not yet
// published or in a gap. With chunks over 0-100 and 300-400, a search from 50 to 350 covers 50-100
// and 300-350.
bool ChunkQueue::holds(std::uint64_t from, std::uint64_t to, unsigned char c) {
    std::lock_guard<std::mutex> guard(lock_);
    for (const ChunkRef& held : ahead_) {
        if (from >= to) break;
        const Chunk& chunk = *held;
        if (chunk.end() <= from) continue;
        const std::uint64_t stop = to < chunk.end() ? to : chunk.end();
        // Bytes the writer read straight from the source are in no chunk.
        if (from < chunk.offset) from = chunk.offset;
        // Skipping a gap can carry from past the end of the range.
        if (from >= stop) continue;
        const std::size_t at = static_cast<std::size_t>(from - chunk.offset);
        if (std::memchr(chunk.bytes + at, c, static_cast<std::size_t>(stop - from)) != nullptr)
            return true;
        from = stop;
    }
    return false;
}

void ChunkQueue::stop() {
    std::lock_guard<std::mutex> guard(lock_);
    // Set under the lock, so no waiter can miss it between its check and its sleep; all four
    // conditions are then woken, as each wait tests this flag.
    stopped_ = true;
    freed_.notify_all();
    returned_.notify_all();
    claimable_.notify_all();
    arrived_.notify_all();
}

bool ChunkQueue::stopped() {
    std::lock_guard<std::mutex> guard(lock_);
    return stopped_;
}

int ChunkQueue::error() {
    std::lock_guard<std::mutex> guard(lock_);
    return error_;
}

std::size_t ChunkQueue::freeChunks() {
    std::lock_guard<std::mutex> guard(lock_);
    return free_.size();
}
