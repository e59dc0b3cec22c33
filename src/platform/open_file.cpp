/*
 * Opens the file, then judges it by fstat on the descriptor itself, so the file checked is the one
 * opened; only success leaves a descriptor open.
 */
#include "platform/open_file.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

int openExistingFile(const char* name, int flags, struct stat& info) {
    int fd;
    do {
        fd = ::open(name, flags | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    int error = EISDIR;
    if (::fstat(fd, &info) != 0) {
        error = errno;
    } else if (!S_ISDIR(info.st_mode)) {
        return fd;
    }
    ::close(fd);
    // Set after close, which may change errno itself.
    errno = error;
    return -1;
}
