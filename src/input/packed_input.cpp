/*
 * Waits on a descriptor that may stay silent, with the pause hook called between waits, before it
 * reads, and keeps a failed read's errno for error().
 */
#include "input/packed_input.h"

#include <cerrno>

#include "input/descriptor_read.h"

ssize_t PackedInput::read(unsigned char* buffer, std::size_t size) {
    if (hook_ != nullptr && mayWait()) {
        for (int delay = HandOnDelay; !waitForBytes(fd(), delay); delay = StopCheckDelay) {
            if (!hook_(hookContext_)) {
                error_ = ECANCELED;
                return -1;
            }
        }
    }
    const ssize_t n = input_.read(buffer, size);
    if (n < 0) {
        error_ = errno;
        return -1;
    }
    return n;
}
