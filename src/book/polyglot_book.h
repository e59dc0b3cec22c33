#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "book/book_rules.h"
#include "book/event_buckets.h"

// PolyglotBook: a Polyglot book made of the kept games' plies, counted and weighed as polyglot's
// make-book does it. Each ply is one event (the position's key, the move, the points it scored);
// the events gather in memory, by the first byte of their key as they come (see EventBuckets), up
// to a limit, then go to a run on a temporary file, sorted by key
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

    using Event = BookEvent;

  private:
    // SortedEvents: the events of one bucket, sorted; its room is reused from bucket to bucket and
    // never cleared, as every event is written before it is read.
    struct SortedEvents {
        std::unique_ptr<Event[]> events;
        std::size_t room = 0;
        std::size_t size = 0;
        const Event* begin() const { return events.get(); }
        const Event* end() const { return events.get() + size; }
    };
    // Copies the events of a settled bucket into `sorted`, sorted by key (in the order they came
    // within one key).
    void sortBucket(std::size_t bucket, SortedEvents& sorted) const;
    void spill();
    bool mergeRuns();

    BookRules rules_;
    std::size_t capacity_;  // events gathered before a run is made
    std::string spillDirectory_;
    EventBuckets gathered_;   // the events since the last run
    std::vector<int> runs_;   // descriptors of the runs' files, oldest first
    std::size_t merged_ = 0;  // runs merged into others
    int error_ = 0;           // errno of a failed run
};
