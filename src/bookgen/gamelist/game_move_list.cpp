#include "bookgen/gamelist/game_move_list.h"

#include <cstring>
#include <new>
#include <type_traits>

static_assert(std::is_trivially_destructible_v<MoveRecord>);  // blocks go back as they are

GameMoveList::~GameMoveList() { moveRecordPool.freeEach(records); }

void GameMoveList::clear() {
    moveRecordPool.freeEach(records);
    records.clear();
    std::memset(positionCounts, 0, sizeof positionCounts);
}

void GameMoveList::append(const Board& board, const Move& move) {
    auto* record =
        new (moveRecordPool.allocate(sizeof(MoveRecord))) MoveRecord{move, board.hashCode};
    // Growth in fixed steps, from nothing: a long game costs a few reallocations of a small array.
    if (records.size() == records.capacity()) records.reserve(records.capacity() + RecordGrowBy);
    records.push_back(record);
    ++positionCounts[board.hashCode.lo & (PositionCountSize - 1)];
}
