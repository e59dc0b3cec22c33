#include "input/descriptor_read.h"

#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

ssize_t readSome(int fd, void* buffer, std::size_t size) {
    for (;;) {
        const ssize_t n = ::read(fd, buffer, size);
        if (n >= 0 || errno != EINTR) return n;
    }
}

bool waitForBytes(int fd, int milliseconds) {
    for (;;) {
        pollfd wanted{fd, POLLIN, 0};
        const int ready = ::poll(&wanted, 1, milliseconds);
        if (ready < 0 && errno == EINTR) continue;
        // A failing poll leaves it to the read to tell what is wrong.
        return ready != 0;
    }
}

void widenPipe(int fd) {
    // The most an unprivileged process gets by default.
    constexpr int PipeBufferSize = 1 << 20;
    const int size = ::fcntl(fd, F_GETPIPE_SZ);
    if (size >= 0 && size < PipeBufferSize) ::fcntl(fd, F_SETPIPE_SZ, PipeBufferSize);
}
