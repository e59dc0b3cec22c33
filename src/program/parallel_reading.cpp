#include "program/parallel_reading.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include <malloc.h>

#include "book/entry.h"
#include "book/output_text.h"
#include "pgn/game_reader.h"
#include "pgn/input_stream.h"
#include "platform/memory_limit.h"
#include "platform/thread.h"
#include "program/game_writer.h"

namespace {

// Stack of each thread: far below the system's default, which a run under a memory limit cannot
// spare for many threads. The sanitizers' instrumented frames need much more.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr std::size_t ThreadStackSize = 8u << 20;
#else
constexpr std::size_t ThreadStackSize = 512u << 10;
#endif

// The fewest chunks a parallel reading holds: a worker reads its chunk and the next, and the
// writer holds its own.
constexpr int MinChunksInFlight = 4;
// What a worker's reading takes besides its stack and its chunks: its board, move records, tags,
// buffers and batches.
constexpr std::uint64_t WorkerHeap = 256 * 1024;

// A worker hands its games over once they cover this much input, or are this many (and before
// it waits for input, and at a chunk's end): few enough takings of the lock for games of any size.
constexpr std::uint64_t BatchBytes = 16 * 1024;
constexpr std::size_t BatchGames = 1024;
// A game whose notes take more than this is left to the writer, which writes them as they come.
constexpr std::size_t NoteLimit = 64 * 1024;
// A note's kind and length, stored before its text.
constexpr std::size_t NoteHead = 1 + sizeof(std::uint32_t);

// GameBatch: games a worker read, in input order, with their notes, entries and outputs texts in
// one text: per game, its notes (each a kind byte, a 4-byte length and the text), its entry and
// its outputs text (empty but for --polyglot and --pgn).
struct GameBatch {
    struct Game {
        GameRecord record;
        std::size_t notes;  // text[notes, entry) holds the notes, text[entry, outputs) the entry
        std::size_t entry;
        std::size_t outputs;  // text[outputs, end) the outputs text
        std::size_t end;
    };
    std::vector<Game> games;
    std::string text;

    void clear() {
        games.clear();
        text.clear();
    }
    // Hands a game's notes and entry to the writer.
    void write(const Game& game, GameWriter& writer) const {
        const char* p = text.data() + game.notes;
        const char* const stop = text.data() + game.entry;
        while (p != stop) {
            const auto kind = static_cast<NoteKind>(*p++);
            std::uint32_t length;
            std::memcpy(&length, p, sizeof length);
            p += sizeof length;
            writer.note(kind, p, length);
            p += length;
        }
        writer.game(game.record, text.data() + game.entry, game.outputs - game.entry,
                    text.data() + game.outputs, game.end - game.outputs);
    }
};

// BatchSink: a worker's GameSink, which adds each game to the batch being filled. A game's notes
// wait in a buffer of their own until the game is complete, so a batch only ever holds whole games
// and may be handed over in the middle of one.
class BatchSink final : public GameSink {
  public:
    GameBatch* batch = nullptr;
    bool tooLarge = false;  // the game read last had more notes than a batch takes: it was dropped

    void note(NoteKind kind, const char* text, std::size_t length) override {
        if (tooLarge || notes_.size() + NoteHead + length > NoteLimit) {
            tooLarge = true;
            return;
        }
        const auto size = static_cast<std::uint32_t>(length);
        notes_.push_back(static_cast<char>(kind));
        notes_.append(reinterpret_cast<const char*>(&size), sizeof size);
        notes_.append(text, length);
    }

    void game(const GameRecord& record, const GameText& text) override {
        if (!tooLarge) {
            GameBatch::Game game{record, batch->text.size(), 0, 0, 0};
            batch->text += notes_;
            game.entry = batch->text.size();
            writeEntryOf(entry_, record, text);
            batch->text += entry_;
            game.outputs = batch->text.size();
            writeOutputText(entry_, record, text);
            batch->text += entry_;
            game.end = batch->text.size();
            batch->games.push_back(game);
        }
        notes_.clear();
    }

    // Drops the game added last.
    void dropLast() {
        batch->text.resize(batch->games.back().notes);
        batch->games.pop_back();
    }

  private:
    std::string notes_;
    std::string entry_;
};

// ChunkResults: what the worker of one chunk has handed over, and whether it is done with it.
struct ChunkResults {
    std::deque<GameBatch*> ready;
    bool done = false;
};

// The first guessed game start of a chunk: a "[" that opens a line after a line that does not
// open with "[" (the first tag of a section). A guess that is wrong costs time, never output.
std::optional<std::uint64_t> guessGameStart(const Chunk& chunk) {
    const unsigned char* const bytes = chunk.bytes;
    const unsigned char* const end = bytes + chunk.size;
    if (bytes[0] == '[' && chunk.startsLine && !chunk.lineBeforeOpensTag) return chunk.offset;
    const unsigned char* lineStart = bytes;  // of the line that ends at the next line end
    while (const auto* lineEnd = static_cast<const unsigned char*>(
               std::memchr(lineStart, '\n', static_cast<std::size_t>(end - lineStart)))) {
        // The chunk's first line may have begun in the chunk before.
        const bool opensTag = lineStart == bytes && !chunk.startsLine
                                  ? chunk.lineBeforeOpensTag
                                  : lineStart < lineEnd && *lineStart == '[';
        lineStart = lineEnd + 1;
        if (lineStart == end) break;
        if (*lineStart == '[' && !opensTag)
            return chunk.offset + static_cast<std::uint64_t>(lineStart - bytes);
    }
    return std::nullopt;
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
          inOrder_(settings.maxPly, moveRecordingFor(settings)) {}

    // The whole reading, on the calling thread: starts the filler and up to `workers` workers
    // (as many as can be made), writes every game, stops and joins them.
    int run(const ParallelPlan& plan, int workerCount, bool& started);

  private:
    struct Worker {
        explicit Worker(Reading* of) : reading(of) {}
        Reading* reading;
        Thread thread;
    };
    static void fillerMain(void* reading);
    static void workerMain(void* worker);
    void work();
    void readChunk(const Chunk& chunk, GameReader& reader, BatchSink& sink);
    std::uint64_t readTo(const Chunk& chunk);
    void handOver(std::uint64_t index, BatchSink& sink);
    static void handOverBeforeWait(void* context);
    GameBatch* freshBatch();
    GameBatch* takeBatch();  // with lock_ held
    void open(std::uint64_t index);
    void close(std::uint64_t index);

    void write();
    const GameBatch::Game* candidate(std::uint64_t at);
    bool aligned(std::uint64_t at, const GameRecord& record);
    GameRecord readInOrder(std::uint64_t at);
    void stopAll();

    const Settings& settings_;
    ChunkQueue queue_;
    GameWriter writer_;
    GameReader inOrder_;
    std::function<void(ChunkQueue&)> fill_;

    std::mutex lock_;  // guards what follows
    std::map<std::uint64_t, ChunkResults> results_;
    std::vector<std::unique_ptr<GameBatch>> batches_;
    std::vector<GameBatch*> freeBatches_;
    std::uint64_t resultsChunk_ = 0;  // the chunk whose games the writer looks at

    std::atomic<bool> stop_{false};
    // The chunk that holds where the writer stands between games: those before it are passed.
    std::atomic<std::uint64_t> writerChunk_{0};
    // Where the writer last began to read a game in order. A worker that has handed over nothing
    // since that place hands over what it has and leaves its chunk: the writer is reading its
    // games itself, at the same pace, and the worker is of more use on a chunk of its own.
    alignas(64) std::atomic<std::uint64_t> writerReadsFrom_{0};

    // The writer's place among the workers' games.
    GameBatch* batch_ = nullptr;
    std::size_t next_ = 0;
};

// A worker's context for the wait hook: the reading, the chunk and the sink of the games.
struct HandOver {
    Reading* reading;
    std::uint64_t index;
    BatchSink* sink;
};

void Reading::fillerMain(void* context) {
    auto* reading = static_cast<Reading*>(context);
    try {
        reading->fill_(reading->queue_);
    } catch (const std::bad_alloc&) {
        reading->queue_.finish(ENOMEM);
    }
}

void Reading::workerMain(void* context) { static_cast<Worker*>(context)->reading->work(); }

GameBatch* Reading::freshBatch() {
    std::lock_guard<std::mutex> guard(lock_);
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

void Reading::open(std::uint64_t index) {
    std::lock_guard<std::mutex> guard(lock_);
    // Unless the writer has passed the chunk already.
    if (index >= resultsChunk_) results_[index];
}

void Reading::close(std::uint64_t index) {
    {
        std::lock_guard<std::mutex> guard(lock_);
        const auto found = results_.find(index);
        if (found != results_.end()) found->second.done = true;
    }
    queue_.workerDone(index);
}

void Reading::handOver(std::uint64_t index, BatchSink& sink) {
    if (sink.batch->games.empty()) return;
    std::lock_guard<std::mutex> guard(lock_);
    const auto found = results_.find(index);
    if (found == results_.end()) {
        // The writer has passed the chunk: its games are of no use.
        sink.batch->clear();
        return;
    }
    found->second.ready.push_back(sink.batch);
    sink.batch = takeBatch();
}

void Reading::handOverBeforeWait(void* context) {
    auto* handOver = static_cast<HandOver*>(context);
    handOver->reading->handOver(handOver->index, *handOver->sink);
}

// Where a worker that has read to the end of its chunk goes on to: the next chunk's guessed game
// start, where that chunk's worker begins (its end when it has none), so that no stretch between
// the two is left to the writer. Its own end when the next chunk has not come yet.
std::uint64_t Reading::readTo(const Chunk& chunk) {
    if (!queue_.published(chunk.index + 1)) return chunk.end();
    // The worker holds the next chunk as well.
    const Chunk* next = queue_.chunk(chunk.index + 1);
    if (next == nullptr) return chunk.end();
    const std::optional<std::uint64_t> start = guessGameStart(*next);
    return start ? *start : next->end();
}

void Reading::readChunk(const Chunk& chunk, GameReader& reader, BatchSink& sink) {
    // The reading in order begins where the input does: no need to guess there.
    const std::optional<std::uint64_t> start =
        chunk.index == 0 ? std::optional<std::uint64_t>(0) : guessGameStart(chunk);
    if (!start) return;
    // The last game may run on into the next chunk, not further: it is left to the writer then.
    ChunkCursor cursor(queue_, chunk.index, *start, chunk.index + 1);
    HandOver context{this, chunk.index, &sink};
    cursor.beforeWait = handOverBeforeWait;
    cursor.waitContext = &context;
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
            if (writerChunk_.load(std::memory_order_relaxed) > chunk.index) break;
        }
    }
    handOver(chunk.index, sink);
}

void Reading::work() {
    std::uint64_t index = 0;
    bool holding = false;
    try {
        GameReader reader(settings_.maxPly, moveRecordingFor(settings_));
        BatchSink sink;
        sink.batch = freshBatch();
        while (!stop_.load()) {
            const Chunk* chunk = queue_.claim();
            if (chunk == nullptr) break;
            index = chunk->index;
            holding = true;
            open(index);
            readChunk(*chunk, reader, sink);
            holding = false;
            close(index);
        }
        std::lock_guard<std::mutex> guard(lock_);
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
            std::lock_guard<std::mutex> guard(lock_);
            freeBatches_.push_back(batch_);
            batch_ = nullptr;
        }
        const std::uint64_t here = writerChunk_.load(std::memory_order_relaxed);
        std::lock_guard<std::mutex> guard(lock_);
        // What the workers left of chunks the writer has passed is of no use any more. (A worker
        // reads on into the next chunk, up to where that chunk's worker begins.)
        for (; resultsChunk_ + 1 < here; ++resultsChunk_) {
            const auto passed = results_.find(resultsChunk_);
            if (passed == results_.end()) continue;
            for (GameBatch* batch : passed->second.ready) {
                batch->clear();
                freeBatches_.push_back(batch);
            }
            results_.erase(passed);
        }
        const auto found = results_.find(resultsChunk_);
        if (found == results_.end()) return nullptr;
        ChunkResults& results = found->second;
        if (!results.ready.empty()) {
            batch_ = results.ready.front();
            results.ready.pop_front();
            next_ = 0;
            continue;
        }
        if (!results.done) return nullptr;
        results_.erase(found);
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
    ChunkCursor cursor(queue_, writerChunk_.load(std::memory_order_relaxed), at,
                       ChunkCursor::NoLast, true);
    cursor.beforeWait = GameWriter::flushBeforeWait;
    cursor.waitContext = &writer_;
    PgnInput input(cursor);
    KeepingSink sink(writer_);
    inOrder_.read(input, sink);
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
            writerChunk_.store(place.index, std::memory_order_relaxed);
        }
    }
}

void Reading::stopAll() {
    stop_ = true;
    queue_.stop();
}

int Reading::run(const ParallelPlan& plan, int workerCount, bool& started) {
    fill_ = plan.fill;
    int threadsLeft = plan.threadLimit;
    auto mayStart = [&threadsLeft] { return threadsLeft < 0 || threadsLeft-- > 0; };

    Thread filler;
    started = mayStart() && filler.start(fillerMain, this, ThreadStackSize);
    if (!started) return 0;

    std::deque<Worker> workers;
    int status;
    try {
        for (int i = 0; i < workerCount && mayStart(); ++i) {
            workers.emplace_back(this);
            if (!workers.back().thread.start(workerMain, &workers.back(), ThreadStackSize)) {
                workers.pop_back();
                break;
            }
        }
        write();
        stopAll();
        status = writer_.finish(queue_.error());
    } catch (const std::bad_alloc&) {
        stopAll();
        status = writer_.finishOutOfMemory();
    }
    for (Worker& worker : workers) worker.thread.join();
    filler.join();
    return status;
}

}  // namespace

std::optional<int> readGamesInParallel(const Settings& settings, FILE* out, FILE* err,
                                       const ParallelPlan& plan) {
    int workers = plan.workers < 0 ? 0 : plan.workers;
    // Enough chunks for every worker to have one in hand and one more read and waiting for the
    // writer, and the writer's own.
    int chunks = 3 * workers + 4;
    if (chunks < MinChunksInFlight) chunks = MinChunksInFlight;

    const std::uint64_t left = memoryLeft();
    if (left != UINT64_MAX) {
        // Under a limit on memory, the threads and chunks take at most half of what is left; the
        // rest is the writer's, its reading in order's and the allocator's. Below the fewest that
        // can gain, the reading in order.
        const std::uint64_t chunkCost = plan.chunkSize + plan.chunkSize / 2;  // with its games
        const std::uint64_t workerCost = ThreadStackSize + WorkerHeap + 3 * chunkCost;
        const std::uint64_t fixed = ThreadStackSize + (MinChunksInFlight + 1) * chunkCost;
        const std::uint64_t budget = left / 2;
        if (budget < fixed + workerCost) return std::nullopt;
        const std::uint64_t fit = (budget - fixed) / workerCost;
        if (fit < static_cast<std::uint64_t>(workers)) {
            workers = static_cast<int>(fit);
            if (chunks > 3 * workers + 4) chunks = 3 * workers + 4;
        }
    }
    // An arena per thread, so that the threads do not wait for each other's allocations; under a
    // limit on memory they share one, as each arena reserves 64 MiB of address space.
    ::mallopt(M_ARENA_MAX, left == UINT64_MAX ? workers + 2 : 1);

    std::unique_ptr<Reading> reading;
    // With less memory, fewer chunks in flight; below the fewest, the reading in order.
    for (; chunks >= MinChunksInFlight && reading == nullptr; chunks /= 2) {
        try {
            reading = std::make_unique<Reading>(settings, out, err, plan, chunks);
        } catch (const std::bad_alloc&) {
        }
    }
    if (reading == nullptr) return std::nullopt;
    bool started = false;
    const int status = reading->run(plan, workers, started);
    if (!started) return std::nullopt;
    return status;
}
