#include "engine/gamelist/game_move_list.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

static_assert(std::is_trivially_destructible_v<MoveRecord>);  // blocks go back as they are

GameMoveList::~GameMoveList() = default;

void GameMoveList::makeRoom() {
    std::byte* const block = blocks.nextBlock();
    if (nextSlot == slotsEnd) growRecords();
    const auto blocksLeft = static_cast<std::size_t>(blocks.runEnd() - block);
    const auto slotsLeft = static_cast<std::size_t>(slotsEnd - nextSlot);
    fillEnd = block + std::min(blocksLeft, slotsLeft * RecordRuns<MoveRecord>::BlockSize);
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

void GameMoveList::clear() {
    // A list that holds no run holds no record and counted no position.
    if (blocks.holdsNone()) return;
    blocks.giveBack();
    fillEnd = nullptr;
    nextSlot = records.get();
    std::memset(positionCounts, 0, sizeof positionCounts);
}
