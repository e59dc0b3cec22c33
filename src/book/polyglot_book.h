#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "book/book_rules.h"

// PolyglotBook: a Polyglot book made of the kept games' plies, counted and weighed as polyglot's
// make-book does it. Each ply is one event (the position's key, the move, the points it scored);
// the events gather in memory up to a limit, then go to a run on a temporary file, sorted by key
// (in the order they came within one key), and runs are merged at the end. The book is made from
// the merged events key by key, in the order the games gave them, which is all its counting
// depends on: so a book made in memory and one made of many runs are the same bytes. The
// temporary files are removed from their directory as soon as they are made, so they vanish with
// the program however it ends.
class PolyglotBook {
  public:
    // memoryBytes: what the gathered events may take before they go to a run; spillDirectory:
    // where the runs are made.
    PolyglotBook(const BookRules& rules, std::size_t memoryBytes, std::string spillDirectory);
    ~PolyglotBook();
    PolyglotBook(const PolyglotBook&) = delete;
    PolyglotBook& operator=(const PolyglotBook&) = delete;

    // One ply of a kept game: the key of its position, its move code, whether White played it and
    // the points it scored for the side that played it (2 win, 1 draw or unknown, 0 loss).
    void add(std::uint64_t key, std::uint16_t move, bool white, int points);
    // Writes the book to descriptor fd. False when a write (of the book or of a run) failed:
    // errno then says why.
    bool write(int fd);
    // Runs made so far.
    std::size_t runCount() const { return runs_.size() + merged_; }

    // Event: one ply as the book counts it, in 12 bytes.
#pragma pack(push, 4)
    struct Event {
        std::uint64_t key;
        std::uint16_t move;
        std::uint8_t points;
        std::uint8_t white;
    };
#pragma pack(pop)

    static constexpr std::size_t Buckets = 256;
    static constexpr std::size_t ChunkEvents = 256;

  private:
    // Events of one bucket (the first byte of their key) in the order they came, in chunks that
    // never move, so that gathering them copies nothing and takes only the memory filled.
    struct Chunk {
        Event events[ChunkEvents];
    };

    // Copies the gathered events of a bucket into `events`, sorted by key (in the order they
    // came within one key).
    void sortBucket(std::size_t bucket, std::vector<Event>& events) const;
    // Empties the buckets, keeping their chunks for the next run.
    void dropGathered();
    void spill();
    bool mergeRuns();

    BookRules rules_;
    std::size_t capacity_;  // events gathered before a run is made
    std::string spillDirectory_;
    std::array<std::vector<std::unique_ptr<Chunk>>, Buckets> chunks_;
    std::array<std::size_t, Buckets> lastFill_{};  // events in each bucket's last chunk
    std::vector<std::unique_ptr<Chunk>> spare_;
    std::size_t gathered_ = 0;
    std::vector<int> runs_;   // descriptors of the runs' files, oldest first
    std::size_t merged_ = 0;  // runs merged into others
    int error_ = 0;           // errno of a failed run
};
