/*
 * Writes the game log through a stream that may never have been opened, in which case the writing
 * methods put out nothing. One unfinished line waits in pendingLine, and later text pushes it out
 * first, so the order holds.
 */
#include "engine/surface/game_log.h"

#include "engine/data_file_name.h"
#include "engine/globals.h"

GameLog::GameLog() : entries(EntrySlots, nullptr) {
    if (programPath == nullptr || directoryLength(programPath) == 0) {
        return;  // without a directory the log is never opened, not even in the current one
    }
    char name[FileNameCapacity];
    if (buildDataFileName(programPath, "TARVIX.LOG", name)) {
        stream.open(name, std::ios::out | std::ios::trunc);
    }
}

GameLog::~GameLog() {
    if (stream.is_open() && stream.good()) {
        // Written even when empty, so the log then ends with a blank line.
        stream << pendingLine << '\n';
        stream.flush();
        stream.close();
    }
    deleteEntries();
}

void GameLog::clear() {
    if (stream.is_open()) {
        stream << '\n';
        stream.flush();
    }
    deleteEntries();
    // Leaves no slots at all, rather than EntrySlots null ones.
    entries.clear();
    entries.shrink_to_fit();
    counter = 0;
}

void GameLog::writeHeader() {
    if (!stream.is_open()) {
        return;
    }
    flushPendingLine();
    stream << "Tarvix version "
           << "5.4"
           << " game log" << '\n';
    stream.flush();
    stream << "   move          time     depth\tnodes\tvalue\tpredicted" << '\n';
    stream.flush();
}

void GameLog::write(const char* text) {
    if (!stream.is_open()) {
        return;
    }
    flushPendingLine();
    stream << text;
}

void GameLog::flushPendingLine() {
    if (stream.is_open() && pendingLine[0] != '\0') {
        stream << pendingLine << '\n';
        stream.flush();
    }
    // Emptied with a closed stream too, so the line is then dropped.
    pendingLine[0] = '\0';
}

void GameLog::deleteEntries() {
    // By reference, so the slot itself becomes null and a repeated call deletes nothing twice.
    for (GameLogEntry*& entry : entries) {
        delete entry;
        entry = nullptr;
    }
}
