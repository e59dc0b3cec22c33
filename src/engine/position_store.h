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

// Creates name (which must not exist yet) with size zero bytes and returns it opened for mapping,
// or InvalidHandle. A failed write of the zero fill prints "error = " and the error number on
// standard error and removes the incomplete file.
PlatformHandle createPositionFile(const char* name, uint32_t size);
