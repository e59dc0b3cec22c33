// The status line: its text, and what reaches a terminal (a pseudo-terminal here) and when; nothing
// at all reaches a descriptor that is no terminal.
#include "program/progress_line.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using std::chrono::milliseconds;

constexpr uint64_t MiB = 1024 * 1024;

// A pseudo-terminal: the program's side (`terminal`) and the side that sees what it shows.
class PseudoTerminal {
  public:
    // Any step that fails returns early with terminal_ still -1, which ok() reports. Access has to
    // be granted and the pair unlocked before the other side can be opened by name. O_NOCTTY keeps
    // either side from becoming the test process's controlling terminal.
    PseudoTerminal() {
        controller_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (controller_ < 0 || ::grantpt(controller_) != 0 || ::unlockpt(controller_) != 0) return;
        const char* name = ::ptsname(controller_);
        if (name == nullptr) return;
        terminal_ = ::open(name, O_RDWR | O_NOCTTY);
        // Raw, so that the bytes arrive as written (no line feed turned into CR LF).
        struct termios mode;
        if (terminal_ >= 0 && ::tcgetattr(terminal_, &mode) == 0) {
            ::cfmakeraw(&mode);
            ::tcsetattr(terminal_, TCSANOW, &mode);
        }
    }
    ~PseudoTerminal() {
        if (terminal_ >= 0) ::close(terminal_);
        if (controller_ >= 0) ::close(controller_);
    }
    // Each object owns its two descriptors; a copy would close the same numbers a second time.
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool ok() const { return terminal_ >= 0; }
    int terminal() const { return terminal_; }

    // Needed only where the width matters: the other tests keep the size the pseudo-terminal was
    // opened with and expect their text uncut.
    void setWidth(unsigned short columns) {
        struct winsize size {};
        size.ws_row = 24;
        size.ws_col = columns;
        ::ioctl(terminal_, TIOCSWINSZ, &size);
    }

    // Everything shown since the last call.
    std::string shown() {
        std::string text;
        char buffer[4096];
        struct pollfd ready = {controller_, POLLIN, 0};
        // Reads until 50 ms pass with nothing new, so an empty result means silence for that long,
        // and every check for silence costs that wait. What is read is consumed: the next call
        // starts after it.
        while (::poll(&ready, 1, 50) > 0 && (ready.revents & POLLIN) != 0) {
            const ssize_t n = ::read(controller_, buffer, sizeof buffer);
            if (n <= 0) break;
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return text;
    }

  private:
    int controller_ = -1;
    int terminal_ = -1;
};

ProgressCounts counts(uint64_t bytes, uint64_t read, uint64_t printed) {
    return ProgressCounts{bytes, read, printed};
}

}  // namespace

TEST(FormatProgress, Texts) {
    const struct {
        const char* what;
        ProgressCounts counts;
        // 0 stands for an unknown size, as with a pipe: the text then has no total, percentage or
        // time left.
        uint64_t total;
        // The rate is games read over seconds, rounded: 5000000 / 1200 gives 4167/s. The time left
        // assumes the same speed for the remaining bytes: 11 MiB in 2 s leaves 33 MiB, so 0:06. At
        // 0 seconds both are left out. Where more bytes were read than the total, the percentage
        // stays at 100 and the time left at 0:00.
        double seconds;
        // The most characters the text may have; a longer one is simply cut, even after a blank,
        // as in the case with 24.
        std::size_t width;
        const char* text;
    } cases[] = {
        {"a file", counts(11 * MiB, 10234, 3456), 44 * MiB, 2.0, 200,
         "11.0 of 44.0 MiB (25%), games: 10234 read, 3456 printed, 5117/s, 0:06 left"},
        {"a pipe", counts(11 * MiB + MiB / 2, 10234, 3456), 0, 2.0, 200,
         "11.5 MiB, games: 10234 read, 3456 printed, 5117/s"},
        {"the first moment", counts(0, 0, 0), 44 * MiB, 0.0, 200,
         "0.0 of 44.0 MiB (0%), games: 0 read, 0 printed"},
        {"kilobytes", counts(512, 1, 0), 0, 1.0, 200, "0.5 KiB, games: 1 read, 0 printed, 1/s"},
        {"a large file, hours left", counts(1024 * MiB, 5000000, 1), 4096 * MiB, 1200.0, 200,
         "1.0 of 4.0 GiB (25%), games: 5000000 read, 1 printed, 4167/s, 1:00:00 left"},
        {"a file that grew", counts(50 * MiB, 9, 9), 44 * MiB, 3.0, 200,
         "50.0 of 44.0 MiB (100%), games: 9 read, 9 printed, 3/s, 0:00 left"},
        {"a narrow terminal", counts(11 * MiB, 10234, 3456), 44 * MiB, 2.0, 24,
         "11.0 of 44.0 MiB (25%), "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(formatProgress(c.counts, c.total, c.seconds, c.width), c.text);
    }
}

TEST(ProgressLine, OnATerminalDrawnAfterHalfASecondAtMostFiveTimesASecond) {
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ok()) << "no pseudo-terminal: " << std::strerror(errno);
    // The times are handed to update() as offsets from this start, so the test covers seconds of
    // running without sleeping.
    const auto start = ProgressClock::now();
    ProgressLine line(pty.terminal(), true, 4 * MiB, start);
    ASSERT_TRUE(line.active());

    line.update(counts(MiB, 10, 5), start + milliseconds(100));
    EXPECT_EQ(pty.shown(), "") << "a short run shows nothing";

    line.update(counts(2 * MiB, 100, 50), start + milliseconds(1000));
    EXPECT_EQ(pty.shown(), "\r2.0 of 4.0 MiB (50%), games: 100 read, 50 printed, 100/s, 0:01 left");

    // Only 100 ms after the last drawing, less than the 200 ms that five drawings a second allow.
    line.update(counts(3 * MiB, 150, 75), start + milliseconds(1100));
    EXPECT_EQ(pty.shown(), "") << "too soon after the last drawing";

    // A shorter text covers what is left of the longer one with blanks.
    line.update(counts(3 * MiB, 16, 7), start + milliseconds(2000));
    // Four blanks: "16", "7" and "8/s" are one, one and two characters shorter than "100", "50"
    // and "100/s".
    EXPECT_EQ(pty.shown(), "\r3.0 of 4.0 MiB (75%), games: 16 read, 7 printed, 8/s, 0:01 left    ");
}

TEST(ProgressLine, ErasedAroundDiagnosticsAndAtTheEnd) {
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ok());
    const auto start = ProgressClock::now();
    ProgressLine line(pty.terminal(), true, 0, start);
    line.eraseForLine();
    line.redraw();
    EXPECT_EQ(pty.shown(), "") << "nothing to erase before the first drawing";

    line.update(counts(MiB, 7, 3), start + milliseconds(1000));
    const std::string text = "1.0 MiB, games: 7 read, 3 printed, 7/s";
    // The second carriage return brings the cursor back to the first column, so the next output
    // starts there.
    const std::string blank = "\r" + std::string(text.size(), ' ') + "\r";
    EXPECT_EQ(pty.shown(), "\r" + text);

    // A duplicate, so that fclose() on the stream leaves the pseudo-terminal's own descriptor
    // open.
    FILE* err = ::fdopen(::dup(pty.terminal()), "w");
    ASSERT_NE(err, nullptr);
    const std::string head = "Illegal move: ", move = "Nf9";
    EXPECT_TRUE(line.writeDiagnostic(err, head.data(), head.size(), move.data(), move.size()));
    EXPECT_EQ(pty.shown(), blank + "Illegal move: Nf9\n\r" + text);

    // Between eraseForLine and redraw the line stays off, whatever the time.
    line.eraseForLine();
    // Four seconds after the last drawing, this update would be due if the line were not erased.
    line.update(counts(2 * MiB, 8, 3), start + milliseconds(5000));
    EXPECT_EQ(pty.shown(), blank);
    line.redraw();
    // The text drawn before the erasure comes back; the counts given to update() in between do not
    // show yet.
    EXPECT_EQ(pty.shown(), "\r" + text);

    line.finish();
    EXPECT_EQ(pty.shown(), blank);
    line.update(counts(3 * MiB, 9, 3), start + milliseconds(9000));
    line.eraseForLine();
    line.redraw();
    EXPECT_EQ(pty.shown(), "") << "nothing after the end";
    std::fclose(err);
}

TEST(ProgressLine, FitsTheTerminalWithAColumnToSpare) {
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ok());
    pty.setWidth(30);
    const auto start = ProgressClock::now();
    ProgressLine line(pty.terminal(), true, 44 * MiB, start);
    line.update(counts(11 * MiB, 10234, 3456), start + milliseconds(2000));
    // 29 characters for 30 columns: the last column stays free.
    EXPECT_EQ(pty.shown(), "\r11.0 of 44.0 MiB (25%), games");
}

TEST(ProgressLine, NotWantedWithTheBookSourceOnATerminalOrWithNoProgress) {
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ok());
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    EXPECT_TRUE(wantsProgressLine(true, pipeEnds[1]));
    // A terminal as the descriptor rules the line out even when the flag is true; a false flag
    // rules it out even with a pipe.
    EXPECT_FALSE(wantsProgressLine(true, pty.terminal()));
    EXPECT_FALSE(wantsProgressLine(false, pipeEnds[1]));
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
}

TEST(ProgressLine, NeverWrittenWhereItIsNotWanted) {
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ok());
    const struct {
        const char* what;
        int fd;
        bool wanted;
    } cases[] = {{"a pipe", pipeEnds[1], true}, {"--no-progress", pty.terminal(), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto start = ProgressClock::now();
        {
            // The inner block destroys the line before the check below, so output from its
            // destructor would be caught too.
            ProgressLine line(c.fd, c.wanted, MiB, start);
            EXPECT_FALSE(line.active());
            // Runs well past the first half second and the pause between drawings, so an active
            // line would have drawn by then.
            for (int ms = 0; ms <= 3000; ms += 100) {
                line.update(counts(MiB / 2, 5, 1), start + milliseconds(ms));
                line.eraseForLine();
                line.redraw();
            }
        }
        EXPECT_EQ(pty.shown(), "");
    }
    ::close(pipeEnds[1]);
    char byte;
    // With the write end closed, an empty pipe gives end of file, 0, at once; were it still open,
    // this read would block. A stray byte would give 1.
    EXPECT_EQ(::read(pipeEnds[0], &byte, 1), 0) << "the pipe got bytes";
    ::close(pipeEnds[0]);
}
