#include "engine/gamelist/game_move_list.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

static_assert(std::is_trivially_destructible_v<MoveRecord>);  // blocks go back as they are

GameMoveList::~GameMoveList() { giveBack(); }

void GameMoveList::makeRoom() {
    if (nextBlock == runEnd) {
        const PoolRun run = pool->allocateRun(sizeof(MoveRecord), RecordRunBlocks);
        runs.push_back(run);
        nextBlock = run.first;
        runEnd = run.first + run.count * RecordBlockSize;
    }
    if (nextSlot == slotsEnd) growRecords();
    const auto slotsLeft = static_cast<std::size_t>(slotsEnd - nextSlot);
    fillEnd = nextBlock +
              std::min(static_cast<std::size_t>(runEnd - nextBlock), slotsLeft * RecordBlockSize);
}

void GameMoveList::growRecords() {
    // Growth in fixed steps, from nothing: a long game costs a few reallocations of a small array.
    const std::size_t used = static_cast<std::size_t>(nextSlot - records.get());
    const std::size_t room = static_cast<std::size_t>(slotsEnd - records.get()) + RecordGrowBy;
    auto grown = std::make_unique_for_overwrite<MoveRecord*[]>(room);
    std::copy(records.get(), nextSlot, grown.get());
    records = std::move(grown);
    nextSlot = records.get() + used;
    slotsEnd = records.get() + room;
}

void GameMoveList::giveBack() {
    if (runs.empty()) return;
    pool->freeRuns(runs);
    runs.clear();
    nextBlock = runEnd = fillEnd = nullptr;
}

void GameMoveList::clear() {
    // A list that holds no run holds no record and counted no position.
    if (runs.empty()) return;
    giveBack();
    nextSlot = records.get();
    std::memset(positionCounts, 0, sizeof positionCounts);
}
