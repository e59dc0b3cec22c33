#include "book/polyglot_book.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <queue>
#include <system_error>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include "platform/write_all.h"

namespace {

using Event = PolyglotBook::Event;

// A move's count is halved, with every other move of its position, when it reaches this.
constexpr std::uint32_t CountLimit = 16384;

// Runs held at once; one more merges them all into one, so few descriptors are ever open.
constexpr std::size_t MostRuns = 64;
// The fewest events a run holds, however little memory is granted.
constexpr std::size_t FewestEvents = 256;
// Bytes read from a run, or written to a file, at a time.
constexpr std::size_t BlockBytes = 64 * 1024;
constexpr std::size_t EntryBytes = 16;

// Sorts a stretch of events by key, keeping the order of events of one key: by insertion where
// it is short, as the stretches of one bucket's second byte nearly always are.
void sortStretch(Event* first, Event* last) {
    constexpr std::ptrdiff_t ShortStretch = 32;
    auto byKey = [](const Event& a, const Event& b) { return a.key < b.key; };
    if (last - first > ShortStretch) {
        std::stable_sort(first, last, byKey);
        return;
    }
    for (Event* next = first + 1; next < last; ++next) {
        const Event moving = *next;
        Event* place = next;
        for (; place != first && moving.key < place[-1].key; --place) *place = place[-1];
        *place = moving;
    }
}

// The threads a step over `events` events takes: one for few, else one per processor, at most
// sixteen.
std::size_t threadsFor(std::size_t events) {
    if (events < (1 << 16)) return 1;
    const unsigned processors = std::thread::hardware_concurrency();
    return std::clamp<std::size_t>(processors, 1, 16);
}

// Runs work(part) for every part of `parts`, the first on the calling thread and the others on
// threads of their own; a part whose thread cannot be made runs on the calling thread too.
template <class Work>
void runParts(std::size_t parts, Work work) {
    std::vector<std::thread> threads;
    std::size_t part = 1;
    for (; part < parts; ++part) {
        try {
            threads.emplace_back(work, part);
        } catch (const std::system_error&) {
            break;
        }
    }
    work(0);
    for (; part < parts; ++part) work(part);
    for (std::thread& thread : threads) thread.join();
}

// A file made for a run, gone from its directory at once. -1 with errno when it cannot be made.
int makeRunFile(const std::string& directory) {
    std::string name = directory + "/.gamesift-book-XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) ::unlink(name.c_str());
    return fd;
}

// EventSource: events in key order, one after another.
class EventSource {
  public:
    virtual bool next(Event& event) = 0;

  protected:
    ~EventSource() = default;
};

// The events of a run's file, read a block at a time. A failed read ends it with error set.
class RunSource final : public EventSource {
  public:
    explicit RunSource(int fd) : fd_(fd), block_(BlockBytes / sizeof(Event)) {}
    bool next(Event& event) override {
        if (at_ == filled_ && !load()) return false;
        event = block_[at_++];
        return true;
    }
    int error = 0;

  private:
    bool load() {
        ssize_t got;
        do {
            got = ::pread(fd_, block_.data(), block_.size() * sizeof(Event), offset_);
        } while (got < 0 && errno == EINTR);
        if (got < 0) error = errno;
        if (got <= 0) return false;
        offset_ += got;
        filled_ = static_cast<std::size_t>(got) / sizeof(Event);
        at_ = 0;
        return filled_ > 0;
    }

    int fd_;
    off_t offset_ = 0;
    std::vector<Event> block_;
    std::size_t at_ = 0;
    std::size_t filled_ = 0;
};

// BufferedFile: bytes written to a descriptor a block at a time; false once a write failed. With
// no descriptor (-1) the bytes are only held, for a writer that writes them later (bytes()).
class BufferedFile {
  public:
    explicit BufferedFile(int fd) : fd_(fd) {
        if (fd >= 0) buffer_.reserve(BlockBytes);
    }
    const std::vector<char>& bytes() const { return buffer_; }
    bool put(const void* data, std::size_t length) {
        if (fd_ >= 0 && buffer_.size() + length > BlockBytes && !flush()) return false;
        const char* p = static_cast<const char*>(data);
        buffer_.insert(buffer_.end(), p, p + length);
        return true;
    }
    bool flush() {
        const bool done = writeAll(fd_, buffer_.data(), buffer_.size());
        buffer_.clear();
        return done;
    }

  private:
    int fd_;
    std::vector<char> buffer_;
};

// Hands on the events of all sources in key order; of one key, every event of an earlier source
// before those of a later one (the runs are made in the order the games came).
template <class Take>
void mergeSources(const std::vector<EventSource*>& sources, Take take) {
    struct Head {
        Event event;
        std::size_t source;
    };
    auto later = [](const Head& a, const Head& b) {
        return a.event.key != b.event.key ? a.event.key > b.event.key : a.source > b.source;
    };
    std::priority_queue<Head, std::vector<Head>, decltype(later)> heads(later);
    for (std::size_t i = 0; i < sources.size(); ++i) {
        Head head{{}, i};
        if (sources[i]->next(head.event)) heads.push(head);
    }
    while (!heads.empty()) {
        Head head = heads.top();
        heads.pop();
        const std::uint64_t key = head.event.key;
        if (!take(head.event)) return;
        // The rest of this source's events of the same key come next: the other sources' events
        // of that key are of later sources.
        while (sources[head.source]->next(head.event)) {
            if (head.event.key != key) {
                heads.push(head);
                break;
            }
            if (!take(head.event)) return;
        }
    }
}

// BookAssembler: the book's entries made from the events of each key, in the order they came:
// polyglot's counting (a count and points per move, halved for the whole position when one
// count reaches CountLimit), then the rules, then the order (weight, highest first; moves of the
// same weight in the order they were first played).
class BookAssembler {
  public:
    BookAssembler(const BookRules& rules, BufferedFile& out) : rules_(rules), out_(out) {}

    bool take(const Event& event) {
        if (event.key != key_ && !tallies_.empty() && !finishKey()) return false;
        key_ = event.key;
        white_ = event.white != 0;
        Tally* tally = nullptr;
        for (Tally& t : tallies_) {
            if (t.move == event.move) {
                tally = &t;
                break;
            }
        }
        if (tally == nullptr) tally = &tallies_.emplace_back(Tally{event.move, 0, 0, 0});
        ++tally->count;
        tally->points += event.points;
        if (tally->count >= CountLimit) {
            for (Tally& t : tallies_) {
                t.count = (t.count + 1) / 2;
                t.points = (t.points + 1) / 2;
            }
        }
        return true;
    }

    bool finish() { return tallies_.empty() || finishKey(); }

  private:
    struct Tally {
        std::uint16_t move;
        std::uint32_t count;
        std::uint32_t points;
        std::uint32_t weight;
    };

    bool keeps(const Tally& tally) const {
        if (tally.count < static_cast<std::uint32_t>(rules_.minGame < 0 ? 0 : rules_.minGame))
            return false;
        if (tally.points == 0) return false;
        if (rules_.side == BookSide::White && !white_) return false;
        if (rules_.side == BookSide::Black && white_) return false;
        // The share of the points, in percent: points / (2 * count) * 100 >= minScore.
        return std::int64_t{tally.points} * 50 >= std::int64_t{rules_.minScore} * tally.count;
    }

    bool finishKey() {
        kept_.clear();
        for (Tally& tally : tallies_) {
            if (!keeps(tally)) continue;
            tally.weight = rules_.uniform ? 1 : tally.points;
            kept_.push_back(tally);
        }
        tallies_.clear();
        std::stable_sort(kept_.begin(), kept_.end(),
                         [](const Tally& a, const Tally& b) { return a.weight > b.weight; });
        for (const Tally& tally : kept_) {
            unsigned char entry[EntryBytes] = {};
            for (int i = 0; i < 8; ++i) entry[i] = static_cast<unsigned char>(key_ >> (56 - 8 * i));
            entry[8] = static_cast<unsigned char>(tally.move >> 8);
            entry[9] = static_cast<unsigned char>(tally.move);
            entry[10] = static_cast<unsigned char>(tally.weight >> 8);
            entry[11] = static_cast<unsigned char>(tally.weight);
            if (!out_.put(entry, sizeof entry)) return false;
        }
        return true;
    }

    const BookRules& rules_;
    BufferedFile& out_;
    std::uint64_t key_ = 0;
    bool white_ = false;
    std::vector<Tally> tallies_;  // of key_, in the order the moves were first played
    std::vector<Tally> kept_;
};

}  // namespace

PolyglotBook::PolyglotBook(const BookRules& rules, std::size_t memoryBytes,
                           std::string spillDirectory)
    : rules_(rules),
      // The events in their buckets, and the copy of a bucket being sorted.
      capacity_(std::max(memoryBytes / (2 * sizeof(Event)), FewestEvents)),
      spillDirectory_(std::move(spillDirectory)) {}

PolyglotBook::~PolyglotBook() {
    for (const int fd : runs_) ::close(fd);
}

void PolyglotBook::add(std::uint64_t key, std::uint16_t move, bool white, int points) {
    const Event event{key, move, static_cast<std::uint8_t>(points),
                      static_cast<std::uint8_t>(white ? 1 : 0)};
    addEvents(&event, 1);
}

void PolyglotBook::addEvents(const void* events, std::size_t count) {
    const char* from = static_cast<const char*>(events);
    while (count > 0 && error_ == 0) {
        const std::size_t taken = std::min(capacity_ - gathered_.size(), count);
        gathered_.add(from, taken);
        from += taken * sizeof(Event);
        count -= taken;
        if (gathered_.size() >= capacity_) spill();
    }
}

void PolyglotBook::sortBucket(std::size_t bucket, SortedEvents& sorted) const {
    // The events of the bucket by their key's second byte, in the order they came, then each
    // stretch of one second byte sorted.
    constexpr int Shift = EventBuckets::Shift - 8;
    std::size_t starts[257] = {};
    gathered_.visit(bucket, [&starts](const Event& e) { ++starts[((e.key >> Shift) & 0xff) + 1]; });
    for (std::size_t digit = 0; digit < 256; ++digit) starts[digit + 1] += starts[digit];
    sorted.size = starts[256];
    if (sorted.room < sorted.size) {
        sorted.events.reset();
        sorted.room = std::max(sorted.size, 2 * sorted.room);
        sorted.events = std::make_unique_for_overwrite<Event[]>(sorted.room);
    }
    std::size_t at[256];
    std::copy(starts, starts + 256, at);
    Event* const events = sorted.events.get();
    gathered_.visit(bucket,
                    [&at, events](const Event& e) { events[at[(e.key >> Shift) & 0xff]++] = e; });
    for (std::size_t digit = 0; digit < 256; ++digit)
        sortStretch(events + starts[digit], events + starts[digit + 1]);
}

void PolyglotBook::spill() {
    gathered_.settle();
    const int fd = makeRunFile(spillDirectory_);
    bool written = fd >= 0;
    // The buckets one after another, each sorted, are all the events sorted by key.
    SortedEvents events;
    for (std::size_t bucket = 0; bucket < EventBuckets::Count && written; ++bucket) {
        sortBucket(bucket, events);
        written = writeAll(fd, events.begin(), events.size * sizeof(Event));
    }
    gathered_.clear();
    if (!written) {
        error_ = errno != 0 ? errno : EIO;
        if (fd >= 0) ::close(fd);
        return;
    }
    runs_.push_back(fd);
    if (runs_.size() >= MostRuns) mergeRuns();
}

bool PolyglotBook::mergeRuns() {
    const int fd = makeRunFile(spillDirectory_);
    if (fd < 0) {
        error_ = errno;
        return false;
    }
    std::vector<RunSource> readers;
    readers.reserve(runs_.size());
    std::vector<EventSource*> sources;
    for (const int run : runs_) sources.push_back(&readers.emplace_back(run));
    BufferedFile out(fd);
    bool written = true;
    mergeSources(sources,
                 [&](const Event& event) { return written = out.put(&event, sizeof event); });
    written = written && out.flush();
    for (const RunSource& reader : readers) {
        if (reader.error != 0) {
            errno = reader.error;
            written = false;
        }
    }
    if (!written) {
        error_ = errno != 0 ? errno : EIO;
        ::close(fd);
        return false;
    }
    for (const int run : runs_) ::close(run);
    merged_ += runs_.size() - 1;
    runs_.assign(1, fd);
    return true;
}

bool PolyglotBook::write(int fd) {
    BufferedFile out(fd);
    if (runs_.empty() && error_ == 0) {
        // All in memory: the threads make the entries of one bucket after another, the largest
        // first, each taking the next bucket left (no key spans two buckets); the buckets' bytes
        // then go out in their order.
        gathered_.settle();
        gathered_.retire();
        std::size_t order[EventBuckets::Count];
        for (std::size_t bucket = 0; bucket < EventBuckets::Count; ++bucket) order[bucket] = bucket;
        std::stable_sort(order, order + EventBuckets::Count, [this](std::size_t a, std::size_t b) {
            return gathered_.sizeOf(a) > gathered_.sizeOf(b);
        });
        std::vector<BufferedFile> made(EventBuckets::Count, BufferedFile(-1));
        std::atomic<std::size_t> next{0};
        runParts(threadsFor(gathered_.size()), [&](std::size_t) {
            SortedEvents events;
            for (std::size_t taken; (taken = next.fetch_add(1)) < EventBuckets::Count;) {
                const std::size_t bucket = order[taken];
                if (gathered_.sizeOf(bucket) == 0) break;
                BookAssembler book(rules_, made[bucket]);
                sortBucket(bucket, events);
                for (const Event& event : events) book.take(event);
                book.finish();
            }
        });
        errno = 0;
        for (const BufferedFile& bytes : made) {
            if (!writeAll(fd, bytes.bytes().data(), bytes.bytes().size())) return false;
        }
        return true;
    }
    if (gathered_.size() != 0) spill();
    gathered_.retire();
    if (error_ != 0) {
        errno = error_;
        return false;
    }
    BookAssembler book(rules_, out);
    bool written = true;  // false once a write of the book failed
    std::vector<RunSource> readers;
    readers.reserve(runs_.size());
    std::vector<EventSource*> sources;
    for (const int run : runs_) sources.push_back(&readers.emplace_back(run));
    mergeSources(sources, [&](const Event& event) { return written = book.take(event); });
    for (const RunSource& reader : readers) {
        if (reader.error != 0) {
            errno = reader.error;
            return false;
        }
    }
    if (written) written = book.finish() && out.flush();
    if (!written && errno == 0) errno = EIO;
    return written;
}
