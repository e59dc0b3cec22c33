#include "engine/startup.h"

#include <cstring>

#include "engine/data_file_name.h"
#include "engine/gamelist/game_move_list.h"
#include "engine/globals.h"
#include "engine/memory/block_pool.h"
#include "engine/position_store.h"
#include "engine/surface/book_reader.h"
#include "engine/surface/engine_tables.h"
#include "engine/surface/game_log.h"
#include "engine/surface/options.h"
#include "platform/message_box.h"

Move moveSlotTables[2][MoveSlotCount];
uint32_t counterTables[2][CounterCount];

namespace {

// A copy of path in a FileNameCapacity buffer, or null when a data file's name beside it would not
// fit in the name buffers.
char* copyProgramPath(const char* path) {
    size_t length = std::strlen(path);
    if (length >= FileNameCapacity ||
        directoryLength(path) + LongestDataFileName >= FileNameCapacity) {
        showMessageBox("Warning",
                       "Program path too long; running without position.bin, the book "
                       "and the log");
        return nullptr;
    }
    char* copy = new char[FileNameCapacity];
    std::memcpy(copy, path, length + 1);
    return copy;
}

}  // namespace

void startUp(const char* path, int useBook, int useLog) {
    programPath = copyProgramPath(path != nullptr ? path : "");
    options = new Options;
    gameHistory = new GameMoveList;
    if (useLog != 0) {
        gameLog = new GameLog;
        gameLog->clear();
        gameLog->writeHeader();
    }
    if (useBook != 0) {
        bookReader = new BookReader;
    }
    // After the log, so that a log receives the notice of the file's creation.
    positionStore = new PositionStore;
    for (Move(&table)[MoveSlotCount] : moveSlotTables) {
        for (Move& slot : table) {
            slot = NullMove;
        }
    }
    for (uint32_t(&table)[CounterCount] : counterTables) {
        for (uint32_t& counter : table) {
            counter = 0;
        }
    }
}

void shutDown() {
    if (bookReader != nullptr) {
        // Its destructor closes both files and empties bookPool.
        delete bookReader;
        bookReader = nullptr;
    }
    if (positionStore != nullptr) {
        positionStore->close();
        delete positionStore;
        positionStore = nullptr;
    }
    if (gameHistory != nullptr) {
        delete gameHistory;
        gameHistory = nullptr;
    }
    moveRecordPool.freeAll(true);
    if (options != nullptr) {
        delete options;
        options = nullptr;
    }
    if (gameLog != nullptr) {
        delete gameLog;
        gameLog = nullptr;
    }
    delete[] programPath;
    programPath = nullptr;
}
