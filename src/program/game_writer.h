#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "book/book_files.h"
#include "book/entry.h"
#include "book/game_filter.h"
#include "book/line_output.h"
#include "book/output_text.h"
#include "input/line_index.h"
#include "input/wait_hook.h"
#include "pgn/game_record.h"
#include "program/progress_line.h"
#include "program/run_stats.h"
#include "program/settings.h"

// GameWriter: the end of every game, taken in file order: writes its notes, asks the duplicate
// filter and sampling, writes the entry of a kept game, and counts what became of it. Each line
// on standard error goes out at once with a write of its own. Standard output is gathered: whole
// games, and echo lines, go out together when enough has gathered, whenever the caller is about
// to wait (flush; the writer is the input's wait hook), at the end, and, when both streams go to
// one file (2>&1, one terminal), before any line on standard error, so that the lines stand in that
// file in the order they were made. The first text goes out at once, so that an output that refuses
// every write is found at the same game however the games are read. Once the output refuses a
// write, nothing more is written. On a terminal it keeps the status line up to date.
class GameWriter final : public WaitHook {
  public:
    // totalBytes: the size of the input when known (for the status line), else 0.
    GameWriter(const Settings& settings, FILE* out, FILE* err, std::uint64_t totalBytes = 0);
    GameWriter(const GameWriter&) = delete;
    GameWriter& operator=(const GameWriter&) = delete;

    // A note about the input's byte at `offset`.
    void note(NoteKind kind, const char* text, std::size_t length, std::uint64_t offset);
    // A game with its entry (empty for a game too short to be kept) and its outputs text (for
    // the files besides the book source; empty when none is asked for).
    void game(const GameRecord& record, const char* entry, std::size_t length,
              const char* outputs = nullptr, std::size_t outputsLength = 0);
    // `games` games one after another, the run's record spanning them, that the command line's
    // rules did not choose: counted, and seen by neither the duplicate filter nor the sampling.
    void notChosen(const GameRecord& run, std::uint64_t games);

    // Writes what standard output has gathered.
    void flush();
    // The input keeps the writer waiting: what has gathered goes out meanwhile.
    bool waiting() override {
        flush();
        return true;
    }

    // The shortest game the filter keeps, in recorded moves.
    int minPlies() const { return filter_.minPlies(); }
    // Whether the book source goes to standard output.
    bool sourceWanted() const { return sourceWanted_; }

    // True once the output, or a file of the kept games, refused a write; the run should stop.
    bool failed() const { return writeError_ != 0 || (files_ != nullptr && files_->failed()); }

    // The end of the run: writes what is gathered, then the message of a failed run on standard
    // error, then the statistics when they were asked for. The files of the kept games get their
    // names only when all went well. Returns the exit status: 1 when the output refused a write
    // (silently for a reader that went away), a file of the kept games could not be written or the
    // input could not be read (readError, an errno), else 0.
    int finish(int readError);
    // The end of a run that ran out of memory: what is gathered (whole lines only) is written,
    // then "out of memory" on standard error. Returns the exit status, 1.
    int finishOutOfMemory();

  private:
    // The text of `record` is read, with `games` games in it (none for the text after the last
    // game): the reading stands at its end, and they count as read.
    void countRead(const GameRecord& record, std::uint64_t games);
    void gather(const char* text, std::size_t length);
    void endGameText();
    void writeOut(const char* text, std::size_t length);
    void writeErr(const char* head, std::size_t headLength, const char* text, std::size_t length);
    // writeErr for a diagnostic about the input's byte at `offset`: with --locations, the line
    // begins with where that byte stands ("NAME:LINE: ").
    void writeNote(const char* head, std::size_t headLength, const char* text, std::size_t length,
                   std::uint64_t offset);
    void writeStats();
    // Finishes the files of the kept games; false after a message when one failed.
    bool finishFiles();

    GameFilter filter_;
    bool sourceWanted_;                 // the book source goes to standard output
    std::unique_ptr<BookFiles> files_;  // the files besides the book source, when asked for
    Output out_;
    Output err_;
    bool statsWanted_;
    bool quiet_;    // annotations are counted, not reported
    bool oneFile_;  // both streams go to the same file
    ProgressClock::time_point start_;
    ProgressLine progress_;
    std::string gathered_;
    int writeError_ = 0;    // errno of the first failed write to standard output
    bool written_ = false;  // standard output has had its first text
    RunStats stats_;
    LineIndex* lines_;  // null unless diagnostics say where they are
    std::string located_;
};

// WritingSink: the reader's games handed straight to a writer, each with its entry.
class WritingSink : public GameSink {
  public:
    explicit WritingSink(GameWriter& writer) : writer_(writer) {}
    void note(NoteKind kind, const char* text, std::size_t length, std::uint64_t offset) override {
        writer_.note(kind, text, length, offset);
    }
    void game(const GameRecord& record, const GameText& text) override {
        writeEntryOf(entry_, record, text, writer_.minPlies(), writer_.sourceWanted());
        outputs_.clear();
        appendOutputText(outputs_, record, text);
        writer_.game(record, entry_.data(), entry_.size(), outputs_.data(), outputs_.size());
    }

  private:
    GameWriter& writer_;
    std::string entry_;
    std::string outputs_;
};
