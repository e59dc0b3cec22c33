/*
 * Turns running counts into a status line and keeps it on a terminal without mixing it with
 * diagnostics. update() checks the time, has formatProgress() build the text and hands it to
 * draw(), which remembers it in text_ and sends it out through write(). writeDiagnostic() puts its
 * line between eraseForLine() and redraw(), with onScreen_ and erasedForLine_ carrying the state
 * between those steps. active_ gates the drawing, and once cleared it is not set again.
 */
#include "program/progress_line.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include "book/line_output.h"
#include "platform/write_all.h"

namespace {

// The unit of a byte count: KiB below a MiB, MiB below a GiB, GiB beyond.
struct ByteUnit {
    double size;
    const char* name;
};

ByteUnit unitFor(uint64_t bytes) {
    if (bytes < (uint64_t{1} << 20)) return {1024.0, "KiB"};
    if (bytes < (uint64_t{1} << 30)) return {1024.0 * 1024, "MiB"};
    return {1024.0 * 1024 * 1024, "GiB"};
}

// The caller picks the unit, so the bytes read can be shown in the total's unit: 512 KiB of 2 MiB
// reads "0.5 of 2.0 MiB".
std::string inUnit(uint64_t bytes, ByteUnit unit) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(bytes) / unit.size);
    return text;
}

// "m:ss", or "h:mm:ss" from an hour on.
std::string duration(double seconds) {
    // Rounded to whole seconds before the split into fields, so 59.6 becomes 60 and prints as
    // "1:00", not "0:60".
    const uint64_t whole = static_cast<uint64_t>(seconds + 0.5);
    char text[32];
    if (whole >= 3600) {
        std::snprintf(text, sizeof text, "%llu:%02u:%02u",
                      static_cast<unsigned long long>(whole / 3600),
                      static_cast<unsigned>(whole / 60 % 60), static_cast<unsigned>(whole % 60));
    } else {
        std::snprintf(text, sizeof text, "%u:%02u", static_cast<unsigned>(whole / 60),
                      static_cast<unsigned>(whole % 60));
    }
    return text;
}

// The columns of the terminal on fd; 80 when it does not say.
std::size_t terminalWidth(int fd) {
    struct winsize size {};
    // A width of 0 also falls back to 80, so the result is at least 1 and update() can subtract a
    // column from this unsigned value without wrapping.
    if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

}  // namespace

bool wantsProgressLine(bool progressOption, int outputFd) {
    return progressOption && ::isatty(outputFd) != 1;
}

std::string formatProgress(const ProgressCounts& counts, uint64_t totalBytes, double seconds,
                           std::size_t width) {
    std::string text;
    if (totalBytes > 0) {
        const ByteUnit unit = unitFor(totalBytes);
        // The division rounds down, so 199 of 200 bytes shows 99% and 100% appears only once the
        // total is reached. Reading more than the total stays at 100.
        const uint64_t percent =
            counts.bytesRead >= totalBytes ? 100 : counts.bytesRead * 100 / totalBytes;
        text = inUnit(counts.bytesRead, unit) + " of " + inUnit(totalBytes, unit) + " " +
               unit.name + " (" + std::to_string(percent) + "%)";
    } else {
        const ByteUnit unit = unitFor(counts.bytesRead);
        text = inUnit(counts.bytesRead, unit) + " " + unit.name;
    }
    text += ", games: " + std::to_string(counts.gamesRead) + " read, " +
            std::to_string(counts.gamesPrinted) + " printed";
    if (seconds > 0) {
        char rate[32];
        std::snprintf(rate, sizeof rate, ", %.0f/s",
                      static_cast<double>(counts.gamesRead) / seconds);
        text += rate;
        // With no bytes read the speed would be 0 and the division below would have no usable
        // result. Example: 10 of 40 MiB in 5 seconds is 2 MiB/s, so the remaining 30 MiB give
        // "0:15 left".
        if (totalBytes > 0 && counts.bytesRead > 0) {
            const uint64_t left =
                counts.bytesRead >= totalBytes ? 0 : totalBytes - counts.bytesRead;
            const double bytesPerSecond = static_cast<double>(counts.bytesRead) / seconds;
            text += ", " + duration(static_cast<double>(left) / bytesPerSecond) + " left";
        }
    }
    if (text.size() > width) text.resize(width);
    return text;
}

ProgressLine::ProgressLine(int fd, bool wanted, uint64_t totalBytes,
                           ProgressClock::time_point start)
    : fd_(fd),
      active_(wanted && ::isatty(fd) == 1),
      totalBytes_(totalBytes),
      start_(start),
      nextDraw_(start + FirstDrawAfter) {}

void ProgressLine::update(const ProgressCounts& counts, ProgressClock::time_point now) {
    // Between eraseForLine() and redraw() nothing is drawn, so the status line cannot land in the
    // middle of a diagnostic.
    if (!active_ || now < nextDraw_ || erasedForLine_) return;
    nextDraw_ = now + RedrawEvery;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    // One column is left free: a line that fills the last column would wrap on some terminals.
    draw(formatProgress(counts, totalBytes_, seconds, terminalWidth(fd_) - 1));
}

void ProgressLine::eraseForLine() {
    if (!active_ || !onScreen_) return;
    // Blanks rather than an escape sequence: every terminal understands them.
    write("\r" + std::string(text_.size(), ' ') + "\r");
    onScreen_ = false;
    erasedForLine_ = true;
}

void ProgressLine::redraw() {
    if (!active_ || !erasedForLine_) return;
    erasedForLine_ = false;
    // Puts back the text as last drawn; newer counts wait for the next update() that is due.
    draw(text_);
}

bool ProgressLine::writeDiagnostic(FILE* err, const char* head, std::size_t headLength,
                                   const char* text, std::size_t textLength) {
    return writeDiagnostic(outputOf(err), head, headLength, text, textLength);
}

bool ProgressLine::writeDiagnostic(const Output& err, const char* head, std::size_t headLength,
                                   const char* text, std::size_t textLength) {
    eraseForLine();
    const bool written = writeLine(err, head, headLength, text, textLength);
    redraw();
    return written;
}

void ProgressLine::finish() {
    // Erasing must come first: eraseForLine() does nothing once active_ is false, and the line
    // would stay on the screen.
    eraseForLine();
    active_ = false;
}

void ProgressLine::draw(const std::string& text) {
    // What is left of a longer line before is covered with blanks.
    const std::size_t cover =
        onScreen_ && text_.size() > text.size() ? text_.size() - text.size() : 0;
    // The carriage return overwrites in place: a 40-character text over one of 45 gets 5 blanks
    // after it.
    write("\r" + text + std::string(cover, ' '));
    text_ = text;
    onScreen_ = true;
}

void ProgressLine::write(const std::string& bytes) {
    if (!writeAll(fd_, bytes.data(), bytes.size())) {
        // A terminal that went away gets no more status lines.
        active_ = false;
        onScreen_ = false;
    }
}
