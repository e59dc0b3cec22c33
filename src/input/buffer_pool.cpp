#include "input/buffer_pool.h"

#include <utility>

BufferPool::Buffer BufferPool::take() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!spare_.empty()) {
            Buffer buffer = std::move(spare_.back());
            spare_.pop_back();
            return buffer;
        }
    }
    // The bytes are written before they are read: none is zeroed first.
    return std::make_unique_for_overwrite<unsigned char[]>(bufferSize_);
}

void BufferPool::giveBack(Buffer buffer) {
    if (!buffer) return;
    const std::lock_guard<std::mutex> lock(mutex_);
    spare_.push_back(std::move(buffer));
}
