/*
 * Loops over write, moving past the bytes taken, until none remain; a size of 0 succeeds without a
 * call.
 */
#include "platform/write_all.h"

#include <cerrno>

#include <unistd.h>

bool writeAll(int fd, const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // No errno comes with a zero return, and repeating it might never end.
        if (written == 0) {
            errno = EIO;
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}
