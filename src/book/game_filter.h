#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/memory/block_pool.h"
#include "engine/memory/hash_table.h"
#include "engine/memory/record_runs.h"
#include "pgn/game_signature.h"

// How many games the duplicate filter remembers unless told otherwise.
constexpr uint32_t DuplicateFilterLimit = 65535;
// The count of games to remember that asks for every game.
constexpr uint32_t RememberEveryGame = 0;

// Shortest game, in recorded moves, that goes to the book source unless told otherwise.
constexpr int MinGamePlies = 30;
// Sampling counts in percent.
constexpr int SampleBase = 100;
// Bucket count the duplicate filter starts with. A filter that remembers more than
// DuplicateFilterLimit games, or every game, lets its buckets follow the games.
constexpr uint32_t DuplicateFilterSize = 5003;

// One recorded game in the duplicate filter. It lives in a filterEntryPool block: the filter's own
// come from runs it holds and gives back whole, one made with new goes back to the pool when
// deleted; one on the stack (a search key) has nothing to give back.
class GameSignatureEntry final : public HashEntry {
  public:
    explicit GameSignatureEntry(GameSignature recorded) : signature(recorded) {}

    bool equals(const HashEntry& other) const override { return other.key() == key(); }
    uint64_t key() const override { return signature.value(); }

    static void* operator new(size_t size);
    static void operator delete(void* block);

    GameSignature signature;
};

static_assert(FitsPoolBlock<GameSignatureEntry>);

// What the end-of-game decision made of a game.
enum class GameChoice { Duplicate, TooShort, SampledOut, Kept };

// The choice of games over one run: the duplicate filter with the entries it recorded, and the
// sample accumulator. Destroying it gives every recorded entry back to its pool.
class GameFilter {
  public:
    // `remember` is the most games the filter records (RememberEveryGame: no limit); games past
    // it are still compared with the recorded ones. Games of fewer than minPlies recorded moves
    // are too short.
    explicit GameFilter(int32_t samplePercent, uint32_t remember = DuplicateFilterLimit,
                        int minPlies = MinGamePlies);
    GameFilter(const GameFilter&) = delete;
    GameFilter& operator=(const GameFilter&) = delete;

    // The end-of-game decision, in order: a game already seen is dropped and changes nothing;
    // a new one is recorded (while the filter has room); then fewer than minPlies moves drop
    // it; then sampling picks it.
    GameChoice choose(const GameSignature& signature, int recordedMoves);
    // True when the game is to be printed.
    bool keepGame(const GameSignature& signature, int recordedMoves) {
        return choose(signature, recordedMoves) == GameChoice::Kept;
    }

    int64_t sampleAccumulator() const { return accumulator; }
    size_t recordedGames() const { return duplicateFilter.count(); }
    // The memory of what the filter remembers: the entries' pool blocks and the table.
    size_t memoryBytes() const {
        return recordedGames() * poolBlockSize(sizeof(GameSignatureEntry)) +
               duplicateFilter.footprint().total();
    }
    // The table of recorded games, for figures of its size.
    const HashTable& table() const { return duplicateFilter; }

  private:
    bool sampled();
    // Records a new game's signature while the table has room.
    void record(const GameSignature& signature);

    // Links the recorded entries, which the filter owns.
    HashTable duplicateFilter;
    // The entries' blocks, in the order of the games; given back, and the entries with them, when
    // the filter goes.
    RecordRuns<GameSignatureEntry> entryBlocks{filterEntryPool};
    int32_t percent;
    int minPlies_;
    // Wider than the percentages so that no sum of them can overflow.
    int64_t accumulator = 0;
};
