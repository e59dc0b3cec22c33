#include "bookgen/gamelist/game_move_list.h"

#include <new>

GameMoveList::~GameMoveList() {
    for (MoveRecord* record : records) {
        if (record == nullptr) continue;
        record->~MoveRecord();
        moveRecordPool.free(record);
    }
}

void GameMoveList::append(const Board& board, const Move& move) {
    auto* record =
        new (moveRecordPool.allocate(sizeof(MoveRecord))) MoveRecord{move, board.hashCode};
    // Growth in fixed steps, from nothing: a long game costs a few reallocations of a small array.
    if (records.size() == records.capacity()) records.reserve(records.capacity() + RecordGrowBy);
    records.push_back(record);
    ++positionCounts[board.hashCode.lo & (PositionCountSize - 1)];
}
