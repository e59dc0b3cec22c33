#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "bookgen/game_filter.h"
#include "bookgen/game_record.h"
#include "bookgen/settings.h"

// GameCounts: what became of the games of a run, counted as the writer takes them.
struct GameCounts {
    std::uint64_t gamesRead = 0;
    std::uint64_t printed = 0;
    std::uint64_t duplicates = 0;
    std::uint64_t tooShort = 0;
    std::uint64_t sampledOut = 0;
    std::uint64_t cut = 0;           // ended by a move that could not be played
    std::uint64_t leftOut = 0;       // games left out unread: another start or another game
    std::uint64_t unrecognized = 0;  // characters reported as unrecognized text
    std::uint64_t pliesPrinted = 0;
};

// GameWriter: the end of every game, taken in file order: writes its notes, asks the duplicate
// filter and sampling, and writes the entry of a kept game. Each line on standard error goes out
// at once with a write of its own. Standard output is gathered: whole games, and echo lines, go
// out together when enough has gathered, before any line on standard error (so that the order of
// all lines across both streams is the order they were made in), whenever the caller is about to
// wait (flush), and at the end. Once the output refuses a write, nothing more is written.
class GameWriter final : public GameSink {
  public:
    GameWriter(const Settings& settings, FILE* out, FILE* err);

    void note(NoteKind kind, const char* text, std::size_t length) override;
    void game(const GameRecord& record, const char* entry, std::size_t length) override;

    // Writes what standard output has gathered.
    void flush();
    // For waits that take a callback: flush() on the writer `context` points to.
    static void flushBeforeWait(void* context) { static_cast<GameWriter*>(context)->flush(); }

    // True once the output refused a write; the run should stop.
    bool failed() const { return writeError_ != 0; }

    // The end of the run: writes what is gathered, then the message of a failed run on standard
    // error. Returns the exit status: 1 when the output refused a write (silently for a reader that
    // went away) or the input could not be read (readError, an errno), else 0.
    int finish(int readError);

    // The end of a run that ran out of memory: what is gathered (whole lines only) is written, then
    // "out of memory" on standard error. Returns the exit status, 1.
    int finishOutOfMemory();

    const GameCounts& counts() const { return counts_; }

  private:
    void gather(const char* text, std::size_t length);
    void writeOut(const char* text, std::size_t length);
    void writeErr(const char* head, std::size_t headLength, const char* text, std::size_t length);

    GameFilter filter_;
    FILE* out_;
    FILE* err_;
    std::string gathered_;
    int writeError_ = 0;  // errno of the first failed write to standard output
    GameCounts counts_;
};
