#include "book/event_buckets.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Full blocks waiting at most: the adding thread waits beyond that. Enough for the bursts of
// games the reading hands over at once.
constexpr std::size_t MostWaiting = 16;
// Chunks are made this many at a time.
constexpr std::size_t SlabChunks = 64;
constexpr std::size_t StackBytes = 256 * 1024;

}  // namespace

EventBuckets::EventBuckets() { threaded_ = thread_.start(run, this, StackBytes); }

EventBuckets::~EventBuckets() {
    retire();
    thread_.join();
}

void EventBuckets::retire() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        stop_ = true;
    }
    changed_.notify_all();
}

void EventBuckets::run(void* self) { static_cast<EventBuckets*>(self)->work(); }

EventBuckets::Chunk* EventBuckets::freshChunk() {
    if (freeChunks_.empty()) {
        slabs_.push_back(std::make_unique_for_overwrite<Chunk[]>(SlabChunks));
        for (std::size_t i = SlabChunks; i-- > 0;) freeChunks_.push_back(&slabs_.back()[i]);
    }
    Chunk* chunk = freeChunks_.back();
    freeChunks_.pop_back();
    return chunk;
}

void EventBuckets::scatter(const BookEvent* events, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t bucket = events[i].key >> Shift;
        const std::size_t at = sizes_[bucket]++ % ChunkEvents;
        if (at == 0) chunks_[bucket].push_back(current_[bucket] = freshChunk());
        current_[bucket]->events[at] = events[i];
    }
}

void EventBuckets::work() {
    std::unique_lock<std::mutex> guard(lock_);
    for (;;) {
        changed_.wait(guard, [this] { return stop_ || !waiting_.empty(); });
        if (stop_) return;
        auto [block, size] = std::move(waiting_.front());
        waiting_.pop_front();
        busy_ = true;
        guard.unlock();
        scatter(block.get(), size);
        guard.lock();
        busy_ = false;
        spare_.push_back(std::move(block));
        changed_.notify_all();
    }
}

void EventBuckets::handOver() {
    if (filled_ == 0) return;
    if (!threaded_) {
        scatter(filling_.get(), filled_);
        filled_ = 0;
        return;
    }
    std::unique_lock<std::mutex> guard(lock_);
    changed_.wait(guard, [this] { return waiting_.size() < MostWaiting; });
    waiting_.emplace_back(std::move(filling_), filled_);
    filled_ = 0;
    if (!spare_.empty()) {
        filling_ = std::move(spare_.back());
        spare_.pop_back();
    }
    changed_.notify_all();
}

void EventBuckets::add(const void* events, std::size_t count) {
    const char* from = static_cast<const char*>(events);
    added_ += count;
    while (count > 0) {
        if (filling_ == nullptr)
            filling_ = std::make_unique_for_overwrite<BookEvent[]>(BlockEvents);
        const std::size_t taken = std::min(BlockEvents - filled_, count);
        std::memcpy(filling_.get() + filled_, from, taken * sizeof(BookEvent));
        from += taken * sizeof(BookEvent);
        count -= taken;
        filled_ += taken;
        if (filled_ == BlockEvents) handOver();
    }
}

void EventBuckets::settle() {
    if (threaded_) {
        std::unique_lock<std::mutex> guard(lock_);
        changed_.wait(guard, [this] { return waiting_.empty() && !busy_; });
    }
    // The block being filled goes into the buckets here, rather than waking the thread for it.
    if (filled_ > 0) scatter(filling_.get(), filled_);
    filled_ = 0;
}

void EventBuckets::clear() {
    for (std::size_t bucket = 0; bucket < Count; ++bucket) {
        freeChunks_.insert(freeChunks_.end(), chunks_[bucket].begin(), chunks_[bucket].end());
        chunks_[bucket].clear();
        sizes_[bucket] = 0;
    }
    added_ = 0;
}
