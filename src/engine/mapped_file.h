#pragma once

#include <cstdint>

#include "platform/file_mapping.h"

// Format version stored in byte 0 of the book files and of the position file.
constexpr uint8_t BookVersion = 8;

// State shared by the memory-mapped data files: what is held of one file, and whether it is usable.
struct MappedFile {
    uint8_t* view = nullptr;
    uint32_t reserved = 0;
    PlatformHandle mapping = InvalidHandle;
    PlatformHandle file = InvalidHandle;
    int32_t isOpen = 0;

    MappedFile() = default;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    virtual ~MappedFile();

    // Releases the view, the mapping and the file, each only if held; forgets them, so a second
    // call (the destructor's) releases nothing twice.
    void close();
};
