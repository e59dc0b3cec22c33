#pragma once

#include <cstddef>
#include <cstdint>

#include "book/signature_set.h"
#include "pgn/game_signature.h"

// How many games the duplicate filter remembers unless told otherwise.
constexpr uint32_t DuplicateFilterLimit = 65535;
// The count of games to remember that asks for every game.
constexpr uint32_t RememberEveryGame = 0;

// Shortest game, in recorded moves, that goes to the book source unless told otherwise.
constexpr int MinGamePlies = 30;
// Sampling counts in percent.
constexpr int SampleBase = 100;

// What the end-of-game decision made of a game.
enum class GameChoice { Duplicate, TooShort, SampledOut, Kept };

// The choice of games over one run: the duplicate filter (the signatures of the games it
// remembers, up to its limit) and the sample accumulator.
class GameFilter {
  public:
    // `remember` is the most games the filter remembers (RememberEveryGame: no limit); games past
    // it are still compared with the remembered ones. Games of fewer than minPlies recorded moves
    // are too short.
    explicit GameFilter(int32_t samplePercent, uint32_t remember = DuplicateFilterLimit,
                        int minPlies = MinGamePlies);

    // The end-of-game decision, in order: a game already seen is dropped and changes nothing;
    // a new one is remembered (while the filter has room); then fewer than minPlies moves drop
    // it; then sampling picks it.
    GameChoice choose(const GameSignature& signature, int recordedMoves);

    // The shortest game kept, in recorded moves.
    int minPlies() const { return minPlies_; }
    std::size_t recordedGames() const { return signatures.size(); }
    // The memory of what the filter remembers.
    std::size_t memoryBytes() const { return signatures.memoryBytes(); }
    // The remembered signatures, for figures of their size.
    const SignatureSet& recorded() const { return signatures; }

  private:
    // Whether the game was seen before; a new one is remembered while there is room.
    bool seenBefore(const GameSignature& signature);
    bool sampled();

    SignatureSet signatures;
    std::size_t limit;
    int32_t percent;
    int minPlies_;
    // Wider than the percentages so that no sum of them can overflow.
    int64_t accumulator = 0;
};
