#include "engine/position_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/data_file_name.h"
#include "engine/globals.h"
#include "engine/surface/game_log.h"
#include "platform/message_box.h"
#include "platform/write_all.h"

namespace {

constexpr uint32_t ZeroChunkSize = 8192;

void warnCannotOpen(const char* name, int error) {
    std::string text = "Cannot open ";
    text += name;
    text += ' ';
    text += std::strerror(error);
    showMessageBox("Warning", text.c_str());
}

// Creates a new file beside name, under name + ".new" + the process number, and returns its
// descriptor (or -1 with errno set); its name goes into temporary (FileNameCapacity bytes).
int createTemporaryBeside(const char* name, char* temporary) {
    int length = std::snprintf(temporary, FileNameCapacity, "%s.new%ld", name,
                               static_cast<long>(::getpid()));
    if (length < 0 || static_cast<size_t>(length) >= FileNameCapacity) {
        errno = ENAMETOOLONG;
        return -1;
    }
    int fd = ::open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) {
        // Left by an earlier run with this process number that was killed while filling it.
        ::unlink(temporary);
        fd = ::open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    }
    return fd;
}

// Gives the complete file at temporary the name name, unless name exists: it is never replaced.
// Returns 0, or the error (EEXIST when name exists).
int publish(const char* temporary, const char* name) {
    if (::renameat2(AT_FDCWD, temporary, AT_FDCWD, name, RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
        return errno;
    }
    // The file system cannot rename without replacing; a hard link never replaces either.
    if (::link(temporary, name) != 0) {
        return errno;
    }
    ::unlink(temporary);
    return 0;
}

// Whether the name is a symbolic link that leads nowhere.
bool isDanglingLink(const char* name) {
    struct stat info;
    return ::lstat(name, &info) == 0 && S_ISLNK(info.st_mode) && ::stat(name, &info) != 0 &&
           errno == ENOENT;
}

}  // namespace

PlatformHandle createPositionFile(const char* name, uint32_t size, uint8_t firstByte) {
    // The file is filled under a temporary name and then given its own, so that a program starting
    // at the same moment finds either no file or a complete one, never a half-written one.
    char temporary[FileNameCapacity];
    int fd = createTemporaryBeside(name, temporary);
    if (fd < 0) {
        warnCannotOpen(name, errno);
        return InvalidHandle;
    }
    static constexpr uint8_t zeros[ZeroChunkSize] = {};
    uint32_t written = 0;
    bool ok = true;
    while (ok && written + ZeroChunkSize < size) {
        ok = writeAll(fd, zeros, ZeroChunkSize);
        written += ZeroChunkSize;
    }
    if (ok) {
        ok = writeAll(fd, zeros, size - written);
    }
    if (ok && size > 0 && firstByte != 0 && ::pwrite(fd, &firstByte, 1, 0) != 1) {
        ok = false;
    }
    int failure = ok ? 0 : errno;
    // A failed close can mean that the data never reached the disk. Linux releases the descriptor
    // even when close reports EINTR, and the data is then written.
    if (::close(fd) != 0 && errno != EINTR && failure == 0) {
        failure = errno;
    }
    if (failure != 0) {
        // Standard output carries the book source; the report goes to standard error.
        std::fprintf(stderr, "error = %d\n", failure);
        std::fflush(stderr);
        ::unlink(temporary);
        return InvalidHandle;
    }
    int error = publish(temporary, name);
    if (error != 0 && error != EEXIST) {
        ::unlink(temporary);
        warnCannotOpen(name, error);
        return InvalidHandle;
    }
    // EEXIST: another run created the file meanwhile; that one is used and ours is dropped.
    if (error == EEXIST) {
        ::unlink(temporary);
    }
    return openFileForMapping(name, false);
}

PositionStore::PositionStore() {
    char name[FileNameCapacity];
    view = nullptr;
    reserved = 0;
    mapping = InvalidHandle;
    file = InvalidHandle;
    isOpen = 0;
    if (!buildDataFileName(programPath, "position.bin", name)) {
        return;  // start-up has said once that the data files are not used
    }
    file = openFileForMapping(name, false);
    if (file == InvalidHandle) {
        int error = errno;
        // The file exists but cannot be used: replacing it would wipe what it has learned. A
        // symbolic link to nowhere is such a file too: it cannot be created under that name. (A
        // file that another run has just made is found again by the creation, which never
        // replaces it.)
        if (error != ENOENT || isDanglingLink(name)) {
            warnCannotOpen(name, error);
            return;
        }
        if (gameLog != nullptr) {
            gameLog->write("creating position.bin\n");
        }
        file = createPositionFile(name, PositionFileSize, BookVersion);
    }
    if (file != InvalidHandle) {
        mapping = createMapping(file, false);
    }
    if (mapping != InvalidHandle) {
        view = mapView(mapping, 0, PositionFileSize, false);
    }
    isOpen = view != nullptr ? 1 : 0;
    if (view != nullptr && view[0] != BookVersion) {
        char text[128];
        std::snprintf(text, sizeof text, "Expected book version %d, got %d instead", BookVersion,
                      static_cast<int>(static_cast<int8_t>(view[0])));
        showMessageBox("Warning", text);
        close();
    }
}
