#include "bookgen/game_filter.h"

void* GameSignatureEntry::operator new(size_t size) { return filterEntryPool.allocate(size); }

void GameSignatureEntry::operator delete(void* block) { filterEntryPool.free(block); }

GameFilter::GameFilter(int32_t samplePercent)
    : duplicateFilter(DuplicateFilterSize, DuplicateFilterLimit), percent(samplePercent) {}

GameFilter::~GameFilter() {
    for (GameSignatureEntry* entry : recorded) delete entry;
}

GameChoice GameFilter::choose(const GameSignature& signature, int recordedMoves) {
    GameSignatureEntry probe(signature);
    if (duplicateFilter.find(probe) != nullptr) return GameChoice::Duplicate;

    auto* entry = new GameSignatureEntry(signature);
    if (duplicateFilter.insert(entry, false)) {
        recorded.push_back(entry);
    } else {
        delete entry;  // the filter is full: this game stays unrecorded
    }

    if (recordedMoves < MinGamePlies) return GameChoice::TooShort;
    return sampled() ? GameChoice::Kept : GameChoice::SampledOut;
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
