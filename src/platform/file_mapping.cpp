#include "platform/file_mapping.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string>

#include "platform/message_box.h"
#include "platform/open_file.h"

namespace {

// One live view: munmap needs the length, which the callers do not keep.
struct ViewRecord {
    void* address;
    size_t length;
};

// The program holds at most a few views at once; a fixed table needs no construction order.
constexpr int MaxViews = 64;
constinit ViewRecord liveViews[MaxViews] = {};

void warnCannotOpen(int error) {
    std::string text = "Cannot open  ";
    text += std::strerror(error);
    showMessageBox("Warning", text.c_str());
}

}  // namespace

PlatformHandle openFileForMapping(const char* name, bool readOnly) {
    struct stat info;
    const int fd = openExistingFile(name, readOnly ? O_RDONLY : O_RDWR, info);
    return fd < 0 ? InvalidHandle : fd;
}

PlatformHandle createMapping(PlatformHandle file, bool readOnly) {
    struct stat info;
    if (file < 0) {
        warnCannotOpen(EBADF);
        return InvalidHandle;
    }
    if (::fstat(file, &info) != 0) {
        warnCannotOpen(errno);
        return InvalidHandle;
    }
    if (!S_ISREG(info.st_mode) || info.st_size == 0) {
        // Nothing to map: mmap would refuse a zero length with the same error.
        warnCannotOpen(EINVAL);
        return InvalidHandle;
    }
    int access = ::fcntl(file, F_GETFL);
    if (access < 0) {
        warnCannotOpen(errno);
        return InvalidHandle;
    }
    if (!readOnly && (access & O_ACCMODE) != O_RDWR) {
        warnCannotOpen(EACCES);
        return InvalidHandle;
    }
    // The mapping is a descriptor of its own, so it outlives a close of the file handle.
    int mapping = ::fcntl(file, F_DUPFD_CLOEXEC, 0);
    if (mapping < 0) {
        warnCannotOpen(errno);
        return InvalidHandle;
    }
    return mapping;
}

uint8_t* mapView(PlatformHandle mapping, uint32_t offset, uint32_t length, bool readOnly) {
    struct stat info;
    if (mapping < 0) {
        warnCannotOpen(EBADF);
        return nullptr;
    }
    if (::fstat(mapping, &info) != 0) {
        warnCannotOpen(errno);
        return nullptr;
    }
    uint64_t size = static_cast<uint64_t>(info.st_size);
    if (offset >= size) {
        warnCannotOpen(EINVAL);
        return nullptr;
    }
    uint64_t wanted = length != 0 ? length : size - offset;
    // Pages past the end of the file would raise SIGBUS when touched; refuse them here.
    if (offset + wanted > size) {
        warnCannotOpen(EINVAL);
        return nullptr;
    }
    int slot = 0;
    while (slot < MaxViews && liveViews[slot].address != nullptr) {
        ++slot;
    }
    if (slot == MaxViews) {
        warnCannotOpen(ENOMEM);
        return nullptr;
    }
    int protection = readOnly ? PROT_READ : PROT_READ | PROT_WRITE;
    void* address = ::mmap(nullptr, static_cast<size_t>(wanted), protection, MAP_SHARED, mapping,
                           static_cast<off_t>(offset));
    if (address == MAP_FAILED) {
        warnCannotOpen(errno);
        return nullptr;
    }
    liveViews[slot] = {address, static_cast<size_t>(wanted)};
    return static_cast<uint8_t*>(address);
}

void unmapView(uint8_t* view) {
    if (view == nullptr) {
        return;
    }
    for (ViewRecord& record : liveViews) {
        if (record.address == view) {
            ::munmap(record.address, record.length);
            record = {};
            return;
        }
    }
}

void closeHandle(PlatformHandle handle) {
    if (handle >= 0) {
        // Linux releases the descriptor even when close reports EINTR, so it is never retried.
        ::close(handle);
    }
}
