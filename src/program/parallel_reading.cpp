#include "program/parallel_reading.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <vector>

#include <malloc.h>

#include "input/chunk_cursor.h"
#include "input/chunk_filler.h"
#include "input/chunk_queue.h"
#include "input/line_index.h"
#include "pgn/game_reader.h"
#include "pgn/input_stream.h"
#include "platform/memory_limit.h"
#include "platform/short_lock.h"
#include "platform/thread.h"
#include "program/game_batch.h"
#include "program/game_start_guess.h"
#include "program/game_writer.h"
#include "program/reading_size.h"

namespace {

// A worker hands its games over once they cover this much input, or are this many (and before
// it waits for input, and at a chunk's end): few enough takings of the lock for games of any size.
constexpr std::uint64_t BatchBytes = 16 * 1024;
constexpr std::size_t BatchGames = 1024;

// ChunkResults: what the worker of chunk `index` has handed over, and whether it is done with it;
// results of no chunk while `index` is NoChunk.
struct ChunkResults {
    static constexpr std::uint64_t NoChunk = UINT64_MAX;
    std::uint64_t index = NoChunk;
    std::deque<GameBatch*> ready;
    bool done = false;
};

// The first guessed game start of a chunk.
std::optional<std::uint64_t> guessIn(const Chunk& chunk) {
    return guessGameStart(chunk.bytes, chunk.size, chunk.offset);
}

// Forwards a game to the writer and keeps its record, for the writer's own reading in order.
class KeepingSink final : public WritingSink {
  public:
    using WritingSink::WritingSink;
    void game(const GameRecord& record, const GameText& text) override {
        kept = record;
        WritingSink::game(record, text);
    }
    GameRecord kept;
};

// Reading: the state one parallel reading shares between its threads.
class Reading {
  public:
    Reading(const Settings& settings, FILE* out, FILE* err, const ParallelPlan& plan, int chunks)
        : settings_(settings),
          queue_(plan.chunkSize, chunks),
          writer_(settings, out, err, plan.totalBytes),
          inOrder_(settings.maxPly, settings.selection.chooser(), moveRecordingFor(settings)),
          results_(static_cast<std::size_t>(chunks) + 2) {
        // The writer stands at most every chunk behind the filler, which counts the lines.
        if (settings.lines != nullptr)
            settings.lines->keepBehind(static_cast<std::uint64_t>(chunks) * plan.chunkSize +
                                       LineIndex::InOrderLag);
    }

    // The whole reading, on the calling thread: starts the filler and up to `workers` workers
    // (as many as can be made), writes every game, stops and joins them.
    int run(const ParallelPlan& plan, int workerCount, bool& started);

  private:
    // Workers start one another, in a tree, so that making the threads (a fraction of a
    // millisecond each) takes the depth of the tree rather than their number: worker k starts
    // workers 2k + 1 and 2k + 2 before it reads, and joins them once it is done.
    struct Worker {
        Reading* reading = nullptr;
        std::size_t index = 0;
        std::vector<Worker>* all = nullptr;
        Thread thread;
    };
    // Starts worker k, when there is one and a thread can be made.
    void startWorker(std::vector<Worker>& workers, std::size_t k);
    bool mayStartThread();
    static void fillerMain(void* reading);
    static void workerMain(void* worker);
    void work();
    void readChunk(const ChunkRef& held, GameReader& reader, BatchSink& sink);
    std::uint64_t readTo(const Chunk& chunk);
    void handOver(std::uint64_t index, BatchSink& sink);
    // A worker's wait hook: what it read of its chunk goes to the writer while it waits for
    // more of the input.
    class HandOverOnWait;
    GameBatch* freshBatch();
    GameBatch* takeBatch();  // with lock_ held
    void open(std::uint64_t index);
    void close(std::uint64_t index);
    void dropPassed(std::uint64_t writerChunk);  // with lock_ held

    void write();
    const GameBatch::Game* candidate(std::uint64_t at);
    bool aligned(std::uint64_t at, const GameRecord& record);
    GameRecord readInOrder(std::uint64_t at);
    void stopAll();

    const Settings& settings_;
    ChunkQueue queue_;
    GameWriter writer_;
    GameReader inOrder_;
    ByteSource* source_ = nullptr;
    bool unlimitedThreads_ = true;
    std::atomic<int> threadsLeft_{0};  // the threads that may still be made, unless unlimited

    ShortLock lock_;  // guards what follows
    // The results of chunk k in slot k % size: the chunks with results are at most those the queue
    // holds and the one before the writer's (see open), so they never share a slot.
    std::vector<ChunkResults> results_;
    ChunkResults& slotOf(std::uint64_t index) {
        return results_[static_cast<std::size_t>(index % results_.size())];
    }
    ChunkResults* resultsOf(std::uint64_t index);  // null when chunk index has none
    void letGo(ChunkResults& results);             // its batches are free again, the slot too
    std::vector<std::unique_ptr<GameBatch>> batches_;
    std::vector<GameBatch*> freeBatches_;
    std::uint64_t resultsChunk_ = 0;  // the chunk whose games the writer looks at

    std::atomic<bool> stop_{false};
    // The chunk that holds where the writer stands between games: those before it are passed.
    std::uint64_t writerChunk_ = 0;
    // Where the writer last began to read a game in order. A worker that has handed over nothing
    // since that place hands over what it has and leaves its chunk: the writer is reading its
    // games itself, at the same pace, and the worker is of more use on a chunk of its own.
    alignas(64) std::atomic<std::uint64_t> writerReadsFrom_{0};

    // The writer's place among the workers' games.
    GameBatch* batch_ = nullptr;
    std::size_t next_ = 0;
};

class Reading::HandOverOnWait final : public WaitHook {
  public:
    HandOverOnWait(Reading& reading, std::uint64_t index, BatchSink& sink)
        : reading_(reading), index_(index), sink_(sink) {}
    bool waiting() override {
        reading_.handOver(index_, sink_);
        return true;
    }

  private:
    Reading& reading_;
    std::uint64_t index_;
    BatchSink& sink_;
};

void Reading::fillerMain(void* context) {
    auto* reading = static_cast<Reading*>(context);
    try {
        fillChunks(*reading->source_, reading->queue_);
    } catch (const std::bad_alloc&) {
        reading->queue_.finish(ENOMEM);
    }
}

void Reading::workerMain(void* context) {
    Worker& worker = *static_cast<Worker*>(context);
    std::vector<Worker>& all = *worker.all;
    worker.reading->startWorker(all, 2 * worker.index + 1);
    worker.reading->startWorker(all, 2 * worker.index + 2);
    worker.reading->work();
    for (const std::size_t child : {2 * worker.index + 1, 2 * worker.index + 2}) {
        if (child < all.size()) all[child].thread.join();
    }
}

bool Reading::mayStartThread() {
    return unlimitedThreads_ || threadsLeft_.fetch_sub(1, std::memory_order_relaxed) > 0;
}

void Reading::startWorker(std::vector<Worker>& workers, std::size_t k) {
    if (k >= workers.size() || !mayStartThread()) return;
    workers[k].thread.start(workerMain, &workers[k], ReadingStackSize);
}

GameBatch* Reading::freshBatch() {
    std::lock_guard<ShortLock> guard(lock_);
    return takeBatch();
}

GameBatch* Reading::takeBatch() {
    if (freeBatches_.empty()) {
        batches_.push_back(std::make_unique<GameBatch>());
        return batches_.back().get();
    }
    GameBatch* batch = freeBatches_.back();
    freeBatches_.pop_back();
    return batch;
}

// What the workers left of chunks the writer has passed is of no use any more: it goes as soon as
// the writer's cursor passes them, also in the middle of a game, so that the results held stay as
// few as the chunks held. (A worker reads on into the next chunk, up to where that chunk's worker
// begins: a chunk's results are of use while the writer stands in the chunk after it.)
void Reading::dropPassed(std::uint64_t writerChunk) {
    for (; resultsChunk_ + 1 < writerChunk; ++resultsChunk_) {
        if (ChunkResults* passed = resultsOf(resultsChunk_)) letGo(*passed);
    }
}

ChunkResults* Reading::resultsOf(std::uint64_t index) {
    ChunkResults& results = slotOf(index);
    return results.index == index ? &results : nullptr;
}

void Reading::letGo(ChunkResults& results) {
    for (GameBatch* batch : results.ready) {
        batch->clear();
        freeBatches_.push_back(batch);
    }
    results.ready.clear();
    results.done = false;
    results.index = ChunkResults::NoChunk;
}

// A worker claimed chunk `index`, which the queue held then: below writerFrom() + the chunks of the
// queue. With the results of the chunks before writerFrom() - 1 gone, every chunk with results
// has a slot of its own.
void Reading::open(std::uint64_t index) {
    const std::uint64_t writerChunk = queue_.writerFrom();
    std::lock_guard<ShortLock> guard(lock_);
    dropPassed(writerChunk);
    // Unless the writer has passed the chunk already.
    if (index >= resultsChunk_) slotOf(index).index = index;
}

void Reading::close(std::uint64_t index) {
    std::lock_guard<ShortLock> guard(lock_);
    if (ChunkResults* results = resultsOf(index)) results->done = true;
}

// What the writer has passed goes when the writer, or the next worker to open a chunk, comes to
// it: the hand-over, taken many times a chunk, holds the lock as briefly as it can.
void Reading::handOver(std::uint64_t index, BatchSink& sink) {
    if (sink.batch->games.empty()) return;
    std::lock_guard<ShortLock> guard(lock_);
    ChunkResults* results = resultsOf(index);
    if (results == nullptr) {
        // The writer has passed the chunk: its games are of no use.
        sink.batch->clear();
        return;
    }
    results->ready.push_back(sink.batch);
    sink.batch = takeBatch();
}

// Where a worker that has read to the end of its chunk goes on to: the next chunk's guessed game
// start, where that chunk's worker begins (its end when it has none), so that no stretch between
// the two is left to the writer. Its own end when the next chunk has not come yet.
std::uint64_t Reading::readTo(const Chunk& chunk) {
    if (!queue_.ready(chunk.index + 1)) return chunk.end();
    const ChunkRef next = queue_.chunk(chunk.index + 1);
    if (!next) return chunk.end();
    const std::optional<std::uint64_t> start = guessIn(*next);
    return start ? *start : next->end();
}

void Reading::readChunk(const ChunkRef& held, GameReader& reader, BatchSink& sink) {
    const Chunk& chunk = *held;
    // The reading in order begins where the input does: no need to guess there.
    const std::optional<std::uint64_t> start =
        chunk.index == 0 ? std::optional<std::uint64_t>(0) : guessIn(chunk);
    if (!start) return;
    // The last game may run on into the next chunk, not further: it is left to the writer then.
    ChunkCursor cursor(queue_, held, *start, chunk.index + 1);
    HandOverOnWait handOverOnWait(*this, chunk.index, sink);
    cursor.setWaitHook(&handOverOnWait);
    PgnInput input(cursor);
    std::uint64_t end = chunk.end();
    bool beyond = false;  // end is the next chunk's start already
    std::uint64_t handedOver = input.offset();
    while (!stop_.load(std::memory_order_relaxed) && !input.atEnd()) {
        if (input.offset() >= end) {
            if (beyond) break;
            beyond = true;
            end = readTo(chunk);
            if (input.offset() >= end) break;
        }
        sink.tooLarge = false;
        reader.read(input, sink);
        if (cursor.abandoned()) {
            if (!sink.tooLarge) sink.dropLast();
            break;
        }
        if (writerReadsFrom_.load(std::memory_order_relaxed) >= handedOver) break;
        if (input.offset() - handedOver >= BatchBytes || sink.batch->games.size() >= BatchGames) {
            handOver(chunk.index, sink);
            handedOver = input.offset();
            // The writer read past this chunk itself: what is left of it is of no use.
            if (queue_.writerFrom() > chunk.index) break;
        }
    }
    handOver(chunk.index, sink);
}

void Reading::work() {
    std::uint64_t index = 0;
    bool holding = false;
    try {
        GameReader reader(settings_.maxPly, settings_.selection.chooser(),
                          moveRecordingFor(settings_));
        BatchSink sink;
        sink.minPlies = settings_.minPlies;
        sink.source = settings_.source;
        sink.batch = freshBatch();
        while (!stop_.load()) {
            const ChunkRef chunk = queue_.claim();
            if (!chunk) break;
            index = chunk->index;
            holding = true;
            open(index);
            readChunk(chunk, reader, sink);
            holding = false;
            close(index);
        }
        std::lock_guard<ShortLock> guard(lock_);
        freeBatches_.push_back(sink.batch);
    } catch (const std::bad_alloc&) {
        // A worker short of memory stops; the writer reads what it leaves in order.
        if (holding) close(index);
    }
}

// The next game a worker read whose tag section starts at or after `at`, or null when there is
// none at hand: the writer then reads in order itself rather than wait for a worker (it is never
// slower at it than a worker, and no worker ever waits for it).
const GameBatch::Game* Reading::candidate(std::uint64_t at) {
    for (;;) {
        if (batch_ != nullptr) {
            while (next_ < batch_->games.size() && batch_->games[next_].record.tagStart < at)
                ++next_;
            if (next_ < batch_->games.size()) return &batch_->games[next_];
            batch_->clear();
        }
        const std::uint64_t here = writerChunk_;
        // One taking of the lock gives the batch back and looks for the next.
        std::lock_guard<ShortLock> guard(lock_);
        if (batch_ != nullptr) {
            freeBatches_.push_back(batch_);
            batch_ = nullptr;
        }
        dropPassed(here);
        ChunkResults* found = resultsOf(resultsChunk_);
        if (found == nullptr) return nullptr;
        ChunkResults& results = *found;
        if (!results.ready.empty()) {
            batch_ = results.ready.front();
            results.ready.pop_front();
            next_ = 0;
            continue;
        }
        if (!results.done) return nullptr;
        letGo(results);
        ++resultsChunk_;
    }
}

// Whether the reading in order, standing at `at` between games, would read the game of
// `record` next: it skips to the same "[", nothing else being read between.
bool Reading::aligned(std::uint64_t at, const GameRecord& record) {
    if (record.tagStart < at) return false;
    return record.start <= at || !queue_.holds(at, record.start, '[');
}

GameRecord Reading::readInOrder(std::uint64_t at) {
    ChunkCursor cursor(queue_, writerChunk_, at, ChunkCursor::NoLast, true);
    cursor.setWaitHook(&writer_);
    PgnInput input(cursor);
    KeepingSink sink(writer_);
    inOrder_.read(input, sink);
    // What the reading took straight from the source, and did not read, goes to the chunks.
    if (!sink.kept.endedInput) cursor.giveBack(sink.kept.end);
    return sink.kept;
}

void Reading::write() {
    std::uint64_t at = 0;
    std::uint64_t chunkEnd = 0;  // the end of the chunk the writer stands in
    bool ended = false;
    while (!ended && !writer_.failed()) {
        const GameBatch::Game* game = candidate(at);
        GameRecord record;
        if (game != nullptr && aligned(at, game->record)) {
            batch_->write(*game, writer_);
            record = game->record;
            ++next_;
        } else {
            writerReadsFrom_.store(at, std::memory_order_relaxed);
            record = readInOrder(at);
        }
        at = record.end;
        ended = record.endedInput;
        // The chunks before the one it stands in are done with, when it has left one.
        if (at >= chunkEnd) {
            const ChunkQueue::Place place = queue_.writerAt(at);
            chunkEnd = place.end;
            writerChunk_ = place.index;
        }
    }
}

void Reading::stopAll() {
    stop_ = true;
    queue_.stop();
}

int Reading::run(const ParallelPlan& plan, int workerCount, bool& started) {
    source_ = plan.source;
    unlimitedThreads_ = plan.threadLimit < 0;
    threadsLeft_ = plan.threadLimit;

    Thread filler;
    started = mayStartThread() && filler.start(fillerMain, this, ReadingStackSize);
    if (!started) return 0;

    std::vector<Worker> workers;
    int status;
    try {
        workers = std::vector<Worker>(static_cast<std::size_t>(workerCount < 0 ? 0 : workerCount));
        for (std::size_t k = 0; k < workers.size(); ++k) {
            workers[k].reading = this;
            workers[k].index = k;
            workers[k].all = &workers;
        }
        startWorker(workers, 0);
        write();
        stopAll();
        status = writer_.finish(queue_.error());
    } catch (const std::bad_alloc&) {
        stopAll();
        status = writer_.finishOutOfMemory();
    }
    if (!workers.empty()) workers.front().thread.join();
    filler.join();
    return status;
}

}  // namespace

std::optional<int> readGamesInParallel(const Settings& settings, FILE* out, FILE* err,
                                       const ParallelPlan& plan) {
    const std::uint64_t left = memoryLeft();
    std::optional<ReadingSize> size = sizeReading(plan.workers, plan.chunkSize, left);
    if (!size) return std::nullopt;
    // An arena per thread, so that the threads do not wait for each other's allocations; under a
    // limit on memory they share one, as each arena reserves 64 MiB of address space.
    ::mallopt(M_ARENA_MAX, left == UINT64_MAX ? size->workers + 2 : 1);

    std::unique_ptr<Reading> reading;
    // With less memory, fewer chunks in flight; below the fewest, the reading in order.
    for (; size->chunks >= MinChunksInFlight && reading == nullptr; size->chunks /= 2) {
        try {
            reading = std::make_unique<Reading>(settings, out, err, plan, size->chunks);
        } catch (const std::bad_alloc&) {
        }
    }
    if (reading == nullptr) return std::nullopt;
    bool started = false;
    const int status = reading->run(plan, size->workers, started);
    if (!started) return std::nullopt;
    return status;
}
