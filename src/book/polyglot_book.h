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
    // The same for `count` events stored one after another (see Event), at any alignment.
    void addEvents(const void* events, std::size_t count);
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

  private:
    // Partitions the gathered events by their key's first byte into sorted_ (in the order they
    // came within a bucket), on several threads, and empties the blocks; returns the parts
    // (threads) it took.
    std::size_t partition();
    // Copies the events of a partitioned bucket into `events`, sorted by key (in the order they
    // came within one key).
    void sortBucket(std::size_t bucket, std::vector<Event>& events) const;
    void spill();
    bool mergeRuns();

    BookRules rules_;
    std::size_t capacity_;  // events gathered before a run is made
    std::string spillDirectory_;
    // The events gathered since the last run, in the order they came, in blocks that never move.
    std::vector<std::unique_ptr<Event[]>> blocks_;
    std::size_t gathered_ = 0;
    std::unique_ptr<Event[]> sorted_;
    std::size_t sortedRoom_ = 0;  // events sorted_ has room for
    std::array<std::size_t, Buckets + 1> bucketStarts_{};
    std::vector<int> runs_;   // descriptors of the runs' files, oldest first
    std::size_t merged_ = 0;  // runs merged into others
    int error_ = 0;           // errno of a failed run
};
