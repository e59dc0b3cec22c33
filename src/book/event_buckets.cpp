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

EventBuckets::EventBuckets() : handOff_(scatterOn, this, MostWaiting, StackBytes) {}

void EventBuckets::retire() { handOff_.retire(); }

void EventBuckets::scatterOn(void* self, Block& block) {
    static_cast<EventBuckets*>(self)->scatter(block.events.get(), block.filled);
    block.filled = 0;
}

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

void EventBuckets::add(const void* events, std::size_t count) {
    const char* from = static_cast<const char*>(events);
    added_ += count;
    while (count > 0) {
        if (filling_.events == nullptr)
            filling_.events = std::make_unique_for_overwrite<BookEvent[]>(BlockEvents);
        const std::size_t taken = std::min(BlockEvents - filling_.filled, count);
        std::memcpy(filling_.events.get() + filling_.filled, from, taken * sizeof(BookEvent));
        from += taken * sizeof(BookEvent);
        count -= taken;
        filling_.filled += taken;
        if (filling_.filled == BlockEvents) handOff_.hand(filling_);
    }
}

void EventBuckets::settle() {
    handOff_.settle();
    // The block being filled goes into the buckets here, rather than waking the thread for it.
    scatterOn(this, filling_);
}

void EventBuckets::clear() {
    for (std::size_t bucket = 0; bucket < Count; ++bucket) {
        freeChunks_.insert(freeChunks_.end(), chunks_[bucket].begin(), chunks_[bucket].end());
        chunks_[bucket].clear();
        sizes_[bucket] = 0;
    }
    added_ = 0;
}
