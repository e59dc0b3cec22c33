#pragma once

#include <fstream>
#include <vector>

// One entry of the engine's game log; it owns its two texts.
struct GameLogEntry {
    char* moveText = nullptr;
    char* noteText = nullptr;

    GameLogEntry() = default;
    GameLogEntry(const GameLogEntry&) = delete;
    GameLogEntry& operator=(const GameLogEntry&) = delete;
    ~GameLogEntry() {
        delete[] moveText;
        delete[] noteText;
    }
};

// The engine's text log "TARVIX.LOG" beside the program, emptied at every run. It is open only when
// the program's path has a directory part and the file could be created; otherwise every operation
// but destruction does nothing.
class GameLog {
  public:
    static constexpr int EntrySlots = 100;
    static constexpr int PendingLineSize = 128;

    std::vector<GameLogEntry*> entries;
    int32_t counter = 0;
    std::ofstream stream;
    char pendingLine[PendingLineSize] = {};

    GameLog();
    GameLog(const GameLog&) = delete;
    GameLog& operator=(const GameLog&) = delete;
    virtual ~GameLog();

    // Ends the current line and drops every entry.
    void clear();
    // Writes the version line and the column header.
    void writeHeader();
    // Writes text as it is, with no line end added and no flush.
    void write(const char* text);

  private:
    void flushPendingLine();
    void deleteEntries();
};
