#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "book/line_output.h"

// ProgressCounts: how far a run has come, as the status line shows it.
struct ProgressCounts {
    uint64_t bytesRead = 0;
    uint64_t gamesRead = 0;
    uint64_t gamesPrinted = 0;
};

using ProgressClock = std::chrono::steady_clock;

// Whether a run draws the status line, given --no-progress (progressOption false) and the
// descriptor of standard output: not when the book source goes to a terminal too, where its lines
// would run into the status line (and, scrolling by, show the progress themselves).
bool wantsProgressLine(bool progressOption, int outputFd);

// The status line for counts after `seconds` of a run over totalBytes (0 when the total is not
// known, as for a pipe), cut to at most `width` characters. With a total: "12.3 of 44.0 MiB (28%),
// games: 10234 read, 3456 printed, 5120/s, 0:07 left"; without: "12.3 MiB, games: ...", with
// neither percentage nor time left.
std::string formatProgress(const ProgressCounts& counts, uint64_t totalBytes, double seconds,
                           std::size_t width);

// ProgressLine: one status line on a terminal, drawn once the run has taken half a second and
// redrawn at most five times a second, erased around diagnostic lines and at the end. On a
// descriptor that is no terminal, or when not wanted, it never writes a byte. Used by one thread.
class ProgressLine {
  public:
    static constexpr std::chrono::milliseconds FirstDrawAfter{500};
    static constexpr std::chrono::milliseconds RedrawEvery{200};

    // fd is the descriptor the diagnostics go to (standard error's); wanted as wantsProgressLine
    // says; totalBytes 0 when not known.
    ProgressLine(int fd, bool wanted, uint64_t totalBytes,
                 ProgressClock::time_point start = ProgressClock::now());
    ~ProgressLine() { finish(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // Whether the line is drawn at all: wanted and fd a terminal.
    bool active() const { return active_; }

    // Cheap enough to call for every game: redraws the line with these counts when the last
    // drawing is old enough, else does nothing. The second form takes the time from its caller.
    void update(const ProgressCounts& counts) {
        if (active_) update(counts, ProgressClock::now());
    }
    void update(const ProgressCounts& counts, ProgressClock::time_point now);

    // Takes the line off the screen before a diagnostic line; redraw() puts it back after.
    void eraseForLine();
    void redraw();

    // A diagnostic line (head then text, as writeLine writes it) with the status line out of its
    // way. False when err refused it.
    bool writeDiagnostic(FILE* err, const char* head, std::size_t headLength, const char* text,
                         std::size_t textLength);
    bool writeDiagnostic(const Output& err, const char* head, std::size_t headLength,
                         const char* text, std::size_t textLength);

    // Erases the line for good; every later call does nothing.
    void finish();

  private:
    void draw(const std::string& text);
    void write(const std::string& bytes);

    int fd_;
    bool active_;
    uint64_t totalBytes_;
    ProgressClock::time_point start_;
    ProgressClock::time_point nextDraw_;
    std::string text_;            // what was drawn last
    bool onScreen_ = false;       // text_ is on the terminal now
    bool erasedForLine_ = false;  // taken off by eraseForLine, to be redrawn
};
