#include "bookgen/game_pipeline.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "bookgen/game_reader.h"
#include "bookgen/game_replay.h"
#include "bookgen/initial_board.h"
#include "bookgen/line_output.h"
#include "bookgen/print_game.h"
#include "bookgen/recorded_lines.h"
#include "pgn/tags.h"
#include "pgn/tokens.h"

namespace {

// Games handed over at a time.
constexpr std::size_t GamesPerBatch = 32;
// A game whose reading ahead grows past these is read again in order, on its own, once every game
// before it is written: the tokens kept for it (or its tags) would otherwise hold memory that the
// reading in order does not need.
constexpr std::size_t EventLimit = 64 * 1024;
constexpr int TagLimit = 1024;
// Games read in order after one that could not be read ahead, or after reading ahead went wrong.
constexpr int ShortestInOrderStretch = 16;
constexpr int LongestInOrderStretch = 65536;
// Games read ahead after a stretch in order before trouble counts as isolated.
constexpr std::int64_t QuickTrouble = 64;
// Storage a pending game keeps for the next game it holds; a larger one is given back.
constexpr std::size_t KeptStorage = 16 * 1024;

// The kinds of the tokens a pending game keeps.
enum EventKind : char { MoveEvent = 'M', UnrecognizedEvent = 'U', ResultEvent = 'R' };

// PendingGame: one game as the reader found it, read on to its result as if every move were
// legal, and what its replay made of it.
struct PendingGame {
    // From the reader.
    PgnTagList tags;
    // The tokens the replay needs (see readAhead), in file order: the first eventBytes bytes.
    std::vector<char> events;
    std::size_t eventBytes = 0;
    // Moves read before the last token that may hold a "[": a game that really ends at one of
    // them would be followed by a reading that starts at that "[" or before it.
    std::uint32_t movesBeforeBracket = 0;
    std::uint64_t endOffset = 0;  // where the reading stopped
    bool endedAtEnd = false;      // the input's end flag was up there

    // From the replay.
    GameSignature signature;
    int moveCount = 0;
    bool illegal = false;            // a move could not be played: the game ends there
    std::uint32_t illegalIndex = 0;  // that move's index among the game's moves
    std::uint64_t illegalEnd = 0;    // the input offset after it
    RecordedLines notes;             // lines written while the game is read, before the decision
    RecordedLines entry;             // the lines written when the game is kept

    // Gives back storage grown beyond what an ordinary game needs.
    void trim() {
        if (events.size() > KeptStorage) std::vector<char>().swap(events);
        if (notes.capacity() > KeptStorage) notes.release();
        if (entry.capacity() > KeptStorage) entry.release();
        if (tags.size() > TagLimit / 4) tags = PgnTagList();
    }
};

// Batch: games handed from the reader to a replay thread and then to the writer, in file order.
struct Batch {
    std::vector<std::unique_ptr<PendingGame>> games;  // the first `count` are the batch's
    std::size_t count = 0;
    std::uint64_t generation = 0;  // the reading it belongs to
    bool replayed = false;

    PendingGame& next() {
        if (count == games.size()) games.push_back(std::make_unique<PendingGame>());
        return *games[count++];
    }
};

// One kept token in a pending game's events: its kind, the number of characters stored, the input
// offset after it, then the characters and a terminator.
constexpr std::size_t EventHeader = 1 + sizeof(std::uint16_t) + sizeof(std::uint64_t);
static_assert(TokenBufferSize <= UINT16_MAX);

// The reader's own replay of the moves read ahead, made only when a loose "[" follows moves: most
// often the next game's tags after a game without a result, whose first name is a move that
// cannot be played. Knowing where such a game really ends keeps the reading ahead from running on
// into the games after it.
struct AheadCheck {
    BlockPool pool;  // the check's move records, apart from the replay threads'
    ReplayGame replay{pool};
    Board board;
    std::size_t checked = 0;  // the events before this byte are checked; 0: nothing yet
};

// One event of a pending game, unpacked.
struct Event {
    char kind;
    std::uint64_t after;  // the input offset after the token
    const char* text;
    const char* next;  // the event that follows
};

inline Event eventAt(const char* p) {
    Event event;
    event.kind = p[0];
    std::uint16_t stored;
    std::memcpy(&stored, p + 1, sizeof stored);
    std::memcpy(&event.after, p + 1 + sizeof stored, sizeof event.after);
    event.text = p + EventHeader;
    event.next = event.text + stored + 1;
    return event;
}

// Plays the moves among events [check.checked, used) on the check's board. False, with `used`
// cut after the first move that cannot be played and the input back where that move ended, as
// the reading in order leaves it, when there is one.
bool checkMoves(AheadCheck& check, PgnInput& input, const std::vector<char>& events,
                std::size_t& used) {
    if (check.checked == 0) startReplay(check.board, check.replay);
    const char* p = events.data() + check.checked;
    const char* const end = events.data() + used;
    while (p != end) {
        const Event event = eventAt(p);
        if (event.kind == MoveEvent && !playMove(check.board, 0, check.replay, event.text)) {
            used = static_cast<std::size_t>(event.next - events.data());
            input.rewindTo(event.after);
            return false;
        }
        p = event.next;
    }
    check.checked = used;
    return true;
}

// Reads the next game ahead: the skip to its tag section, its tags and its move text up to its
// result or the end of the input, keeping the tokens the replay needs. False, with the input
// somewhere inside the game, when the game grew past the limits of reading ahead.
bool readAhead(PgnInput& input, PendingGame& game, AheadCheck& check) {
    game.movesBeforeBracket = 0;
    check.checked = 0;
    skipToTagSection(input);
    readTags(input, game.tags);
    if (game.tags.size() > TagLimit) return false;
    std::vector<char>& events = game.events;
    std::size_t used = 0;
    std::uint32_t moves = 0;
    for (;;) {
        // Each token is read straight into its place among the events; one that is not kept is
        // overwritten by the next.
        if (events.size() - used < EventHeader + TokenBufferSize)
            events.resize(events.size() * 2 + EventHeader + TokenBufferSize);
        char* const event = events.data() + used;
        const std::uint64_t start = input.offset();
        std::size_t length;
        const PgnToken kind = readToken(input, event + EventHeader, TokenBufferSize, length);
        char eventKind;
        if (kind == SanMove) {
            eventKind = MoveEvent;
            ++moves;
        } else if (kind == GameResult || kind == Unrecognized || kind == Comment) {
            // Move words and move numbers cannot hold a "["; these may.
            if (moves != 0 && input.mayHoldSince(start, '[')) {
                if (kind != Unrecognized) {
                    game.movesBeforeBracket = moves;
                } else if (!checkMoves(check, input, events, used)) {
                    // The game ends at a move before this "[", and the input stands where the
                    // reading in order goes on from.
                    game.movesBeforeBracket = 0;
                    game.eventBytes = used;
                    game.endOffset = input.offset();
                    game.endedAtEnd = false;
                    return true;
                }
                // Every move before a checked "[" is legal, so it cannot end the game early.
            }
            if (kind == Comment) continue;
            eventKind = kind == GameResult ? ResultEvent : UnrecognizedEvent;
        } else if (kind == EndOfInput) {
            break;
        } else {
            continue;
        }
        event[0] = eventKind;
        const auto stored = static_cast<std::uint16_t>(length);
        std::memcpy(event + 1, &stored, sizeof stored);
        const std::uint64_t after = input.offset();
        std::memcpy(event + 1 + sizeof stored, &after, sizeof after);
        used += EventHeader + length + 1;
        if (kind == GameResult) break;
        if (used > EventLimit) return false;
    }
    game.eventBytes = used;
    game.endOffset = input.offset();
    game.endedAtEnd = input.atEnd();
    return true;
}

// Replays a pending game on board, as the reading in order would, keeping its lines for later.
void replayPending(Board& board, int maxPly, ReplayGame& replay, PendingGame& game) {
    startReplay(board, replay);
    game.notes.clear();
    game.illegal = false;
    const char* resultText = "";
    const char* p = game.events.data();
    const char* const end = p + game.eventBytes;
    std::uint32_t moveIndex = 0;
    while (p != end) {
        const Event event = eventAt(p);
        const char kind = event.kind;
        const char* const text = event.text;
        p = event.next;
        if (kind == MoveEvent) {
            if (!playMove(board, maxPly, replay, text)) {
                // The same line on both streams, standard error first.
                const std::size_t length = std::strlen(text);
                game.notes.add(LineStream::Err, IllegalMoveEcho, sizeof IllegalMoveEcho - 1, text,
                               length);
                game.notes.add(LineStream::Out, IllegalMoveEcho, sizeof IllegalMoveEcho - 1, text,
                               length);
                game.illegal = true;
                game.illegalIndex = moveIndex;
                game.illegalEnd = event.after;
                break;
            }
            ++moveIndex;
        } else if (kind == UnrecognizedEvent) {
            game.notes.add(LineStream::Err, UnrecognizedTextNote, sizeof UnrecognizedTextNote - 1,
                           text, std::strlen(text));
        } else {
            resultText = text;
        }
    }
    game.signature = replay.signature;
    game.moveCount = replay.moves.moveCount();
    game.entry.clear();
    forEachGameLine(&game.tags, resultText, replay.moveLines,
                    [&game](const char* text, std::size_t length) {
                        game.entry.add(LineStream::Out, "", 0, text, length);
                        return true;
                    });
    replay.moves.clear();
}

class Pipeline {
  public:
    Pipeline(PgnInput& source, const Settings& settings, FILE* out, FILE* err, int workerCount)
        : input(source),
          run(settings.maxPly, settings.samplePercent, out, err),
          workers(workerCount < 1 ? 1 : workerCount) {
        // Enough batches for every replay thread to have one while the reader fills the next
        // and the writer empties another; each holds its games' storage for the next ones.
        const std::size_t batches = static_cast<std::size_t>(workers) + 4;
        for (std::size_t i = 0; i < batches; ++i) {
            storage.push_back(std::make_unique<Batch>());
            freeBatches.push_back(storage.back().get());
        }
    }

    int runAll() {
        std::vector<std::thread> threads;
        for (int i = 0; i < workers; ++i) threads.emplace_back([this] { replayBatches(); });
        threads.emplace_back([this] { commitBatches(); });
        readAll();
        for (std::thread& thread : threads) thread.join();
        return finishRun(run, input, run.err);
    }

  private:
    // ---- the reader, on the calling thread ----

    void readAll() {
        Batch* batch = takeFreeBatch();
        std::uint64_t generation = 0;
        for (;;) {
            while (!input.atEnd() && !stopWanted.load(std::memory_order_acquire)) {
                if (restartWanted.load(std::memory_order_acquire)) {
                    applyRestart(*batch, generation);
                    continue;
                }
                if (inOrderLeft > 0) {
                    readNextInOrder();
                    continue;
                }
                const std::uint64_t start = input.offset();
                PendingGame& game = batch->next();
                if (!readAhead(input, game, check)) {
                    --batch->count;
                    game.trim();
                    batch = readInOrder(batch, generation, start);
                    continue;
                }
                ++readAheadSinceTrouble;
                if (batch->count == GamesPerBatch) batch = publish(batch, generation);
            }
            if (batch->count != 0) batch = publish(batch, generation);
            // A game still to be written may show that reading must start again.
            if (!waitUntilWritten()) {
                if (restartWanted.load(std::memory_order_acquire)) {
                    applyRestart(*batch, generation);
                    continue;
                }
            }
            break;
        }
        {
            std::lock_guard<std::mutex> guard(lock);
            readingDone = true;
            freeBatches.push_back(batch);
        }
        workerWait.notify_all();
        committerWait.notify_all();
    }

    // Starts reading again where the writer found that a game ended; the games read since are
    // dropped.
    void applyRestart(Batch& batch, std::uint64_t& generation) {
        std::uint64_t at;
        {
            std::lock_guard<std::mutex> guard(lock);
            at = restartAt;
            generation = currentGeneration.load(std::memory_order_relaxed);
            restartWanted.store(false, std::memory_order_relaxed);
        }
        batch.count = 0;
        input.rewindTo(at);
        // Files that make the reading ahead go wrong once tend to do it again: the next games are
        // read in order, once the writer has dropped what was read ahead.
        if (waitUntilWritten()) readNextGamesInOrder();
    }

    // The game that starts at `start` is read again in order, with its replay and its output,
    // once every game before it is written. Answers the batch to fill next.
    Batch* readInOrder(Batch* batch, std::uint64_t generation, std::uint64_t start) {
        if (batch->count != 0) batch = publish(batch, generation);
        if (waitUntilWritten()) {
            // The writer waits for the next batch meanwhile: the run is the reader's until then.
            // A failed seek ends the input, with its error.
            if (input.rewindTo(start)) readOneInOrder();
            // Such games tend to come in runs (a file without results); reading the next ones in
            // order too spares waiting for the writer before each.
            readNextGamesInOrder();
        }
        return batch;
    }

    // The next games are read in order, twice as many each time trouble comes again soon, up to a
    // limit: a file that keeps defeating the reading ahead is read in order nearly all through.
    void readNextGamesInOrder() {
        // Trouble soon after reading ahead began again makes the next stretch longer; trouble
        // after a good run read ahead starts the doubling over.
        if (readAheadSinceTrouble >= QuickTrouble) inOrderStretch = ShortestInOrderStretch;
        readAheadSinceTrouble = 0;
        inOrderLeft = inOrderStretch;
        if (inOrderStretch < LongestInOrderStretch) inOrderStretch *= 2;
    }

    // The next game read in order while nothing is handed on.
    void readNextInOrder() {
        --inOrderLeft;
        readOneInOrder();
    }

    // One game read, replayed and written in order on the reader's thread; a failed write stops
    // the run.
    void readOneInOrder() {
        readGame(run, inOrder, input);
        if (outputFailed(run)) stopWanted.store(true, std::memory_order_release);
    }

    Batch* takeFreeBatch() {
        std::unique_lock<std::mutex> guard(lock);
        readerWait.wait(guard, [this] { return !freeBatches.empty(); });
        Batch* batch = freeBatches.back();
        freeBatches.pop_back();
        return batch;
    }

    // Hands the batch on and answers an empty one.
    Batch* publish(Batch* batch, std::uint64_t generation) {
        batch->generation = generation;
        batch->replayed = false;
        {
            std::lock_guard<std::mutex> guard(lock);
            toReplay.push_back(batch);
            toWrite.push_back(batch);
            ++published;
        }
        workerWait.notify_one();
        Batch* next = takeFreeBatch();
        next->count = 0;
        return next;
    }

    // Waits until every batch handed on is written (or dropped). False when reading must start
    // again or stop instead.
    bool waitUntilWritten() {
        std::unique_lock<std::mutex> guard(lock);
        readerWait.wait(guard, [this] {
            return written == published || restartWanted.load(std::memory_order_relaxed) ||
                   stopWanted.load(std::memory_order_relaxed);
        });
        return written == published && !restartWanted.load(std::memory_order_relaxed) &&
               !stopWanted.load(std::memory_order_relaxed);
    }

    // ---- the replay threads ----

    void replayBatches() {
        Board board = initialBoard();
        BlockPool pool;  // this thread's move records
        ReplayGame replay(pool);
        for (;;) {
            Batch* batch;
            {
                std::unique_lock<std::mutex> guard(lock);
                workerWait.wait(guard, [this] { return !toReplay.empty() || readingDone; });
                if (toReplay.empty()) return;
                batch = toReplay.front();
                toReplay.pop_front();
            }
            // A batch of a dropped reading is skipped; the writer drops it too.
            if (batch->generation == currentGeneration.load(std::memory_order_relaxed)) {
                for (std::size_t i = 0; i < batch->count; ++i)
                    replayPending(board, run.maxPly, replay, *batch->games[i]);
            }
            {
                std::lock_guard<std::mutex> guard(lock);
                batch->replayed = true;
            }
            committerWait.notify_one();
        }
    }

    // ---- the writer ----

    void commitBatches() {
        for (;;) {
            Batch* batch;
            {
                std::unique_lock<std::mutex> guard(lock);
                committerWait.wait(guard, [this] {
                    return (!toWrite.empty() && toWrite.front()->replayed) ||
                           (readingDone && toWrite.empty());
                });
                if (toWrite.empty()) return;
                batch = toWrite.front();
                toWrite.pop_front();
            }
            bool restart = false;
            std::uint64_t restartOffset = 0;
            if (batch->generation == currentGeneration.load(std::memory_order_relaxed) &&
                !outputFailed(run)) {
                for (std::size_t i = 0; i < batch->count; ++i) {
                    PendingGame& game = *batch->games[i];
                    writeGame(game);
                    if (outputFailed(run)) break;
                    if (game.illegal && game.illegalIndex < game.movesBeforeBracket) {
                        // The reading after this game may have gone differently.
                        restart = true;
                        restartOffset = game.illegalEnd;
                        break;
                    }
                }
            }
            for (std::size_t i = 0; i < batch->count; ++i) batch->games[i]->trim();
            {
                std::lock_guard<std::mutex> guard(lock);
                if (restart) {
                    currentGeneration.fetch_add(1, std::memory_order_relaxed);
                    restartAt = restartOffset;
                    restartWanted.store(true, std::memory_order_release);
                }
                if (outputFailed(run)) stopWanted.store(true, std::memory_order_release);
                ++written;
                freeBatches.push_back(batch);
            }
            readerWait.notify_one();
        }
    }

    // The end of one game as the reading in order ends it: the lines written while it was read,
    // the decision, and the entry of a kept game.
    void writeGame(const PendingGame& game) {
        game.notes.each([this](LineStream stream, const char* text, std::size_t length) {
            if (stream == LineStream::Err) {
                writeLine(run.err, text, length);
                return true;
            }
            errno = 0;
            noteWriteResult(run, writeLine(run.out, text, length));
            return !outputFailed(run);
        });
        if (run.filter.keepGame(game.signature, game.moveCount) && !outputFailed(run)) {
            errno = 0;
            noteWriteResult(
                run, game.entry.each([this](LineStream, const char* text, std::size_t length) {
                    return writeLine(run.out, text, length);
                }));
        }
        // A game read to the end of the input that really ended earlier is followed, in order,
        // by the reading of an empty game.
        if (game.illegal && game.illegalIndex >= game.movesBeforeBracket && game.endedAtEnd &&
            game.illegalEnd < game.endOffset && !outputFailed(run))
            run.filter.keepGame(GameSignature{}, 0);
    }

    PgnInput& input;
    ReplayRun run;  // the writer's: the choice of games and the streams; its print limit is shared
    GameReading inOrder;  // for the games read in order
    AheadCheck check;     // the reader's check of moves before a loose "["
    int inOrderLeft = 0;  // games still to read in order before reading ahead again
    int inOrderStretch = ShortestInOrderStretch;
    std::int64_t readAheadSinceTrouble =
        0;  // games read ahead since the last stretch in order began
    const int workers;

    std::mutex lock;
    std::condition_variable readerWait;
    std::condition_variable workerWait;
    std::condition_variable committerWait;
    std::vector<std::unique_ptr<Batch>> storage;
    std::vector<Batch*> freeBatches;
    std::deque<Batch*> toReplay;
    std::deque<Batch*> toWrite;
    std::uint64_t published = 0;
    std::uint64_t written = 0;
    bool readingDone = false;
    std::atomic<std::uint64_t> currentGeneration{0};
    std::atomic<bool> restartWanted{false};
    std::uint64_t restartAt = 0;
    std::atomic<bool> stopWanted{false};
};

}  // namespace

int readGamesInParallel(PgnInput& input, const Settings& settings, FILE* out, FILE* err,
                        int workers) {
    Pipeline pipeline(input, settings, out, err, workers);
    return pipeline.runAll();
}
