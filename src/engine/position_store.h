#pragma once

#include <cstdint>

#include "engine/mapped_file.h"
#include "platform/file_mapping.h"

// Length of "position.bin" as the program creates it; the whole of it is mapped.
constexpr uint32_t PositionFileSize = 524300;

// The position-learning file "position.bin" beside the program, mapped whole for the run.
// A missing file is created; a file that exists is never replaced.
class PositionStore : public MappedFile {
  public:
    // Opens (or, when it does not exist, creates) the file, maps it and checks its version. Every
    // failure is shown and leaves isOpen 0; the run goes on without the store.
    PositionStore();
};

// Creates name, which must not exist yet, with size bytes: firstByte (the format version), then
// zeros. The file appears complete or not at all, and an existing file is never replaced: when
// another run creates it meanwhile, that one is opened. Returns the file opened for mapping, or
// InvalidHandle after a "Cannot open" warning. A failed write prints "error = " and the error
// number on standard error and leaves no file behind.
PlatformHandle createPositionFile(const char* name, uint32_t size, uint8_t firstByte);
