#include "platform/write_all.h"

#include <fcntl.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace {

// A signal handler that does nothing, installed without SA_RESTART: a write it interrupts returns
// early, with the bytes taken so far or with EINTR.
void ignoreTick(int) {}

// A text whose every byte tells where it stands, so that lost or repeated bytes show.
std::string numberedText(std::size_t size) {
    std::string text(size, '\0');
    for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>(i * 7 + i / 251);
    return text;
}

TEST(WriteAll, EveryByteArrivesThroughWritesThatSignalsCutShort) {
    struct sigaction tick {
    }, before{};
    tick.sa_handler = ignoreTick;
    sigemptyset(&tick.sa_mask);
    tick.sa_flags = 0;
    ASSERT_EQ(::sigaction(SIGALRM, &tick, &before), 0);
    // A signal every half millisecond while a slow reader drains the pipe in small pieces.
    const itimerval every{{0, 500}, {0, 500}}, off{};
    ASSERT_EQ(::setitimer(ITIMER_REAL, &every, nullptr), 0);

    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const std::string text = numberedText(4 << 20);
    std::string received;
    std::thread reader([&] {
        // The timer's signals go to the writing thread.
        sigset_t blocked;
        sigemptyset(&blocked);
        sigaddset(&blocked, SIGALRM);
        pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
        char piece[1000];
        for (;;) {
            const ssize_t got = ::read(ends[0], piece, sizeof piece);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            received.append(piece, static_cast<std::size_t>(got));
        }
    });
    const bool written = writeAll(ends[1], text.data(), text.size());
    ::setitimer(ITIMER_REAL, &off, nullptr);
    ::close(ends[1]);
    reader.join();
    ::close(ends[0]);
    ::sigaction(SIGALRM, &before, nullptr);

    EXPECT_TRUE(written);
    EXPECT_TRUE(received == text) << received.size() << " of " << text.size() << " bytes";
}

TEST(WriteAll, AFailingWriteAnswersFalseWithTheSystemsReason) {
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (full >= 0) {
        errno = 0;
        EXPECT_FALSE(writeAll(full, "abc", 3));
        EXPECT_EQ(errno, ENOSPC);
        ::close(full);
    }

    // A pipe nobody reads any more: EPIPE, with SIGPIPE ignored so that the write reports it.
    struct sigaction ignore {
    }, before{};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGPIPE, &ignore, &before), 0);
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    errno = 0;
    EXPECT_FALSE(writeAll(ends[1], "abc", 3));
    EXPECT_EQ(errno, EPIPE);
    ::close(ends[1]);
    ::sigaction(SIGPIPE, &before, nullptr);

    errno = 0;
    EXPECT_FALSE(writeAll(-1, "abc", 3));
    EXPECT_EQ(errno, EBADF);
}

TEST(WriteAll, NothingToWriteCallsNothing) {
    // Not even on a descriptor that is no descriptor.
    EXPECT_TRUE(writeAll(-1, "", 0));
}

}  // namespace
