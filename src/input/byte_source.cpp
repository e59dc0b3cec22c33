/*
 * Two sources of windows: one reads a descriptor into a single buffer, so each load overwrites the
 * window before; the other points into the caller's memory and copies nothing.
 */
#include "input/byte_source.h"

DescriptorSource::DescriptorSource(int fd, const InputStart& start, bool waitsForData)
    : buffer_(new unsigned char[BufferSize]), input_(fd, start, waitsForData) {}

bool DescriptorSource::next(ByteWindow& window) {
    if (ended_) return false;
    const ssize_t n = input_.read(buffer_.get(), BufferSize);
    // End and read error both end the source for good; error() tells them apart.
    if (n <= 0) {
        ended_ = true;
        return false;
    }
    window = {buffer_.get(), buffer_.get() + n, offset_};
    offset_ += static_cast<std::uint64_t>(n);
    return true;
}

MemorySource::MemorySource(const void* data, std::size_t size, std::size_t chunk)
    : data_(static_cast<const unsigned char*>(data)),
      size_(data == nullptr ? 0 : size),
      chunk_(chunk == 0 ? size : chunk) {}

bool MemorySource::next(ByteWindow& window) {
    const std::size_t left = size_ - handedOut_;
    if (left == 0) return false;
    // Ten bytes in chunks of 4 come as 4, 4 and 2, at offsets 0, 4 and 8.
    const std::size_t n = left < chunk_ ? left : chunk_;
    window = {data_ + handedOut_, data_ + handedOut_ + n, handedOut_};
    handedOut_ += n;
    return true;
}
