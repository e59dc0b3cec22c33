/*
 * Each call answers from one place only, tried in order: the stored start, its recorded end or
 * error, then the descriptor.
 */
#include "input/descriptor_input.h"

#include <cerrno>
#include <cstring>

#include "input/descriptor_read.h"

bool DescriptorInput::awaitBytes() {
    for (int delay = HandOnDelay; !waitForBytes(fd_, delay); delay = StopCheckDelay) {
        if (!hook_->waiting()) return false;
    }
    return true;
}

ssize_t DescriptorInput::read(void* buffer, std::size_t size) {
    if (taken_ < start_.size) {
        const std::size_t left = start_.size - taken_;
        // A start of 4096 bytes read 3000 at a time gives 3000, then 1096.
        const std::size_t n = left < size ? left : size;
        std::memcpy(buffer, start_.bytes + taken_, n);
        taken_ += n;
        return static_cast<ssize_t>(n);
    }
    if (start_.ended) {
        error_ = start_.error;
        return error_ != 0 ? -1 : 0;
    }
    // With no hook to tell, the read below does the waiting itself.
    if (hook_ != nullptr && waitsForData_ && !awaitBytes()) {
        error_ = ECANCELED;
        return -1;
    }
    const ssize_t n = readSome(fd_, buffer, size);
    if (n < 0) error_ = errno;
    return n;
}
