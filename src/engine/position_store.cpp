#include "engine/position_store.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/data_file_name.h"
#include "engine/game_log.h"
#include "engine/globals.h"
#include "platform/message_box.h"

namespace {

constexpr uint32_t ZeroChunkSize = 8192;

void warnCannotOpen(const char* name, int error) {
    std::string text = "Cannot open ";
    text += name;
    text += ' ';
    text += std::strerror(error);
    showMessageBox("Warning", text.c_str());
}

// Writes all count bytes, going on after partial writes; false with errno set when a write fails.
bool writeFully(int fd, const uint8_t* data, size_t count) {
    while (count > 0) {
        ssize_t done = ::write(fd, data, count);
        if (done < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (done == 0) {
            errno = EIO;
            return false;
        }
        data += done;
        count -= static_cast<size_t>(done);
    }
    return true;
}

}  // namespace

PlatformHandle createPositionFile(const char* name, uint32_t size) {
    // O_EXCL: a file that appeared meanwhile holds someone's data and is left alone.
    int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        warnCannotOpen(name, errno);
        return InvalidHandle;
    }
    static constexpr uint8_t zeros[ZeroChunkSize] = {};
    uint32_t written = 0;
    bool ok = true;
    while (ok && written + ZeroChunkSize < size) {
        ok = writeFully(fd, zeros, ZeroChunkSize);
        written += ZeroChunkSize;
    }
    if (ok) {
        ok = writeFully(fd, zeros, size - written);
    }
    if (!ok) {
        int error = errno;
        // Standard output carries the book source; the report goes to standard error.
        std::fprintf(stderr, "error = %d\n", error);
        std::fflush(stderr);
        ::close(fd);
        ::unlink(name);
        return InvalidHandle;
    }
    if (::close(fd) != 0 && errno != EINTR) {
        // A failed close can mean the data never reached the disk.
        std::fprintf(stderr, "error = %d\n", errno);
        std::fflush(stderr);
        ::unlink(name);
        return InvalidHandle;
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
    bool created = false;
    file = openFileForMapping(name, false);
    if (file == InvalidHandle) {
        int error = errno;
        if (error != ENOENT) {
            // The file exists but cannot be used: replacing it would wipe what it has learned.
            warnCannotOpen(name, error);
            return;
        }
        if (gameLog != nullptr) {
            gameLog->write("creating position.bin\n");
        }
        file = createPositionFile(name, PositionFileSize);
        created = true;
    }
    if (file != InvalidHandle) {
        mapping = createMapping(file, false);
    }
    if (mapping != InvalidHandle) {
        view = mapView(mapping, 0, PositionFileSize, false);
        if (view != nullptr && created) {
            view[0] = BookVersion;
        }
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
