/*
 * Hands out input as consecutive windows of bytes with their offsets, read from a descriptor or
 * sliced from memory without copying.
 */
#include "pgn/byte_source.h"

#include <cerrno>

#include <unistd.h>

DescriptorSource::DescriptorSource(int fd) : buffer_(new unsigned char[BufferSize]), fd_(fd) {}

bool DescriptorSource::next(ByteWindow& window) {
    while (!ended_) {
        const ssize_t n = ::read(fd_, buffer_.get(), BufferSize);
        if (n > 0) {
            // The window points into the one buffer, so the next read overwrites its bytes.
            window = {buffer_.get(), buffer_.get() + n, offset_};
            offset_ += static_cast<std::uint64_t>(n);
            return true;
        }
        if (n < 0 && errno == EINTR) continue;
        // End and failure both return false; error_ tells them apart.
        if (n < 0) error_ = errno;
        ended_ = true;
    }
    return false;
}

MemorySource::MemorySource(const void* data, std::size_t size, std::size_t chunk)
    : data_(static_cast<const unsigned char*>(data)),
      size_(data == nullptr ? 0 : size),
      chunk_(chunk == 0 ? size : chunk) {}

bool MemorySource::next(ByteWindow& window) {
    const std::size_t left = size_ - handedOut_;
    if (left == 0) return false;
    // Size 10 with chunk 4 gives windows of 4, 4 and 2.
    const std::size_t n = left < chunk_ ? left : chunk_;
    window = {data_ + handedOut_, data_ + handedOut_ + n, handedOut_};
    handedOut_ += n;
    return true;
}
