#include "engine/gamelist/game_move_list.h"

#include <cstring>
#include <new>
#include <type_traits>

static_assert(std::is_trivially_destructible_v<MoveRecord>);  // blocks go back as they are

GameMoveList::~GameMoveList() { giveBack(); }

void GameMoveList::giveBack() {
    pool->freeEach(records, ahead + aheadNext, aheadCount - aheadNext);
    aheadNext = aheadCount = 0;
}

void GameMoveList::clear() {
    giveBack();
    records.clear();
    std::memset(positionCounts, 0, sizeof positionCounts);
}

void GameMoveList::append(const HashCode& keyBefore, const Move& move) {
    if (aheadNext == aheadCount) {
        aheadCount = pool->allocateSome(sizeof(MoveRecord), ahead, RecordBlockBatch);
        aheadNext = 0;
    }
    auto* record = new (ahead[aheadNext++]) MoveRecord{move, keyBefore};
    // Growth in fixed steps, from nothing: a long game costs a few reallocations of a small array.
    if (records.size() == records.capacity()) records.reserve(records.capacity() + RecordGrowBy);
    records.push_back(record);
    ++positionCounts[keyBefore.lo() & (PositionCountSize - 1)];
}
