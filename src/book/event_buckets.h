#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/block_hand_off.h"

// BookEvent: one ply as a Polyglot book counts it, in 12 bytes: the key of the position it was
// played in, the move's code, the points it scored for the side that played it and whether that
// side was White.
#pragma pack(push, 4)
struct BookEvent {
    std::uint64_t key;
    std::uint16_t move;
    std::uint8_t points;
    std::uint8_t white;
};
#pragma pack(pop)

// EventBuckets: a book's events by the first byte of their key, in the order they came within a
// bucket. The events are added in blocks; each full block is put into the buckets on a thread of
// its own while the next fills, so that what is left to do at the end is sorting each bucket.
// Without a thread (the system refuses one) a block goes into the buckets when it is full.
class EventBuckets {
  public:
    static constexpr std::size_t Count = 256;
    static constexpr int Shift = 56;  // the key's first byte picks the bucket

    EventBuckets();
    EventBuckets(const EventBuckets&) = delete;
    EventBuckets& operator=(const EventBuckets&) = delete;

    // Adds `count` events stored one after another, at any alignment.
    void add(const void* events, std::size_t count);
    // Events added since the buckets were last emptied.
    std::size_t size() const { return added_; }
    // Waits until every event added is in its bucket. Then, until the next add, the buckets may be
    // read from any thread.
    void settle();
    // After settle: the events of a bucket, in the order they came.
    std::size_t sizeOf(std::size_t bucket) const { return sizes_[bucket]; }
    template <class Visit>
    void visit(std::size_t bucket, Visit visit) const;
    // After settle: empties the buckets; their memory is kept for the next events.
    void clear();
    // After settle, when no more events come: the thread ends now, without being waited for
    // until the buckets go.
    void retire();

  private:
    static constexpr std::size_t BlockEvents = 16 * 1024;
    static constexpr std::size_t ChunkEvents = 1024;
    // Events added one after another, `filled` of BlockEvents.
    struct Block {
        std::unique_ptr<BookEvent[]> events;
        std::size_t filled = 0;
    };
    struct Chunk {
        BookEvent events[ChunkEvents];
    };

    // Puts a block handed over into the buckets and empties it.
    static void scatterOn(void* self, Block& block);
    void scatter(const BookEvent* events, std::size_t count);
    Chunk* freshChunk();

    // The block being filled, by the adding thread.
    Block filling_;
    std::size_t added_ = 0;

    // The buckets, made by the thread (or, settled, read by any).
    std::array<std::vector<Chunk*>, Count> chunks_;
    std::array<std::size_t, Count> sizes_{};
    std::array<Chunk*, Count> current_{};          // the last chunk of each bucket
    std::vector<std::unique_ptr<Chunk[]>> slabs_;  // where the chunks live
    std::vector<Chunk*> freeChunks_;

    BlockHandOff<Block> handOff_;  // last: its thread may scatter at once
};

template <class Visit>
void EventBuckets::visit(std::size_t bucket, Visit visit) const {
    std::size_t left = sizes_[bucket];
    for (const Chunk* chunk : chunks_[bucket]) {
        const std::size_t here = left < ChunkEvents ? left : ChunkEvents;
        for (std::size_t i = 0; i < here; ++i) visit(chunk->events[i]);
        left -= here;
    }
}
