#pragma once

#include <cstddef>

#include <sys/types.h>

#include "input/input_start.h"
#include "input/wait_hook.h"

// DescriptorInput: a descriptor read on after its start (see InputStart), the way read(2) reads
// one: the start's bytes first, then the end or the error the start met, else the descriptor's
// bytes. While an input that `waitsForData` (a pipe, a terminal) stays silent, its wait hook is
// told: once after HandOnDelay, so that the short gaps of a pipe that keeps coming do not count,
// then every StopCheckDelay. The descriptor stays open and belongs to the caller.
class DescriptorInput {
  public:
    DescriptorInput(int fd, const InputStart& start, bool waitsForData)
        : fd_(fd), start_(start), waitsForData_(waitsForData) {}

    // The bytes copied into buffer, 0 at the end, -1 on failure (error() tells why).
    ssize_t read(void* buffer, std::size_t size);
    // errno of the failing read, ECANCELED when the wait hook stopped the reading; 0 before.
    int error() const { return error_; }

    // Whether the next read may have to wait for the descriptor.
    bool mayWait() const { return waitsForData_ && taken_ == start_.size && !start_.ended; }
    int fd() const { return fd_; }

    // Who is told while the descriptor stays silent; null for nobody.
    void setWaitHook(WaitHook* hook) { hook_ = hook; }

  private:
    // Waits for the descriptor's bytes, telling the hook meanwhile; false when it said stop.
    bool awaitBytes();

    int fd_;
    InputStart start_;
    std::size_t taken_ = 0;
    const bool waitsForData_;
    WaitHook* hook_ = nullptr;
    int error_ = 0;
};
