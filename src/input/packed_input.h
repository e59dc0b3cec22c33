#pragma once

#include <cstddef>
#include <cstdint>

#include <sys/types.h>

#include "input/input_start.h"

// PackedInput: the compressed bytes of an input, read for a decompressor from a descriptor after
// the bytes its start read (see InputStart). While an input that `waitsForData` (a pipe, a
// terminal) stays silent, a hook is called that may hand on what was decoded, or stop the
// reading. The descriptor stays open and belongs to the caller.
class PackedInput {
  public:
    // Called, when set, while the descriptor stays silent: once after HandOnDelay, then every
    // StopCheckDelay. Returning false ends the reading (error ECANCELED).
    using PauseHook = bool (*)(void* context);

    PackedInput(int fd, const InputStart& start, bool waitsForData)
        : input_(fd, start), waitsForData_(waitsForData) {}

    // The bytes copied into buffer, 0 at the end, -1 on failure (error() tells why).
    ssize_t read(unsigned char* buffer, std::size_t size);
    // errno of the failing read, ECANCELED when the hook stopped the reading; 0 before.
    int error() const { return error_; }

    // Whether the next read may have to wait for the descriptor.
    bool mayWait() const { return waitsForData_ && input_.atDescriptor(); }
    int fd() const { return input_.fd(); }

    void setPauseHook(PauseHook hook, void* context) {
        hook_ = hook;
        hookContext_ = context;
    }

  private:
    StartedInput input_;
    const bool waitsForData_;
    PauseHook hook_ = nullptr;
    void* hookContext_ = nullptr;
    int error_ = 0;
};
