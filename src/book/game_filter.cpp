#include "book/game_filter.h"

#include <cstdint>

GameFilter::GameFilter(int32_t samplePercent, uint32_t remember, int minPlies)
    : limit(remember == RememberEveryGame ? SIZE_MAX : remember),
      percent(samplePercent),
      minPlies_(minPlies) {}

GameChoice GameFilter::choose(const GameSignature& signature, int recordedMoves) {
    if (seenBefore(signature)) return GameChoice::Duplicate;
    if (recordedMoves < minPlies_) return GameChoice::TooShort;
    return sampled() ? GameChoice::Kept : GameChoice::SampledOut;
}

bool GameFilter::seenBefore(const GameSignature& signature) {
    // A full filter only compares: the game stays unremembered, so a later copy of it is new too.
    if (signatures.size() >= limit) return signatures.contains(signature.value());
    return !signatures.insert(signature.value());
}

bool GameFilter::sampled() {
    if (percent == 0) return true;
    accumulator += percent;
    if (accumulator < SampleBase) {
        // A negative percentage never picks a game; holding the sum at a floor keeps it in range
        // however many games go by.
        constexpr int64_t Floor = INT64_MIN / 2;
        if (accumulator < Floor) accumulator = Floor;
        return false;
    }
    accumulator %= SampleBase;
    return true;
}
