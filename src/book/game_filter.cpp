#include "book/game_filter.h"

#include <new>

void* GameSignatureEntry::operator new(size_t size) { return filterEntryPool.allocate(size); }

void GameSignatureEntry::operator delete(void* block) { filterEntryPool.free(block); }

namespace {

// The most entries the table takes; "every game" is as many as its count can reach.
uint32_t entryLimitFor(uint32_t remember) {
    return remember == RememberEveryGame ? UINT32_MAX : remember;
}

// Up to the default the filter keeps its fixed buckets, whose chains stay short enough for that
// many games; beyond it the buckets follow the games.
BucketGrowth growthFor(uint32_t remember) {
    return entryLimitFor(remember) > DuplicateFilterLimit ? BucketGrowth::FollowRecords
                                                          : BucketGrowth::Fixed;
}

}  // namespace

GameFilter::GameFilter(int32_t samplePercent, uint32_t remember, int minPlies)
    : duplicateFilter(DuplicateFilterSize, entryLimitFor(remember), growthFor(remember)),
      percent(samplePercent),
      minPlies_(minPlies) {}

GameChoice GameFilter::choose(const GameSignature& signature, int recordedMoves) {
    GameSignatureEntry probe(signature);
    if (duplicateFilter.find(probe) != nullptr) return GameChoice::Duplicate;

    record(signature);
    if (recordedMoves < minPlies_) return GameChoice::TooShort;
    return sampled() ? GameChoice::Kept : GameChoice::SampledOut;
}

void GameFilter::record(const GameSignature& signature) {
    auto* entry = ::new (entryBlocks.nextBlock()) GameSignatureEntry(signature);
    // Refused when the table is full: this game stays unrecorded, and its block takes the next
    // game's entry. An entry's destructor does nothing, so none is run on a block taken again.
    if (duplicateFilter.insert(entry, false)) entryBlocks.advance();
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
