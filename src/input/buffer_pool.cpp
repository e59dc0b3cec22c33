#include "input/buffer_pool.h"

#include <cstdlib>

#include <sys/mman.h>

namespace {

// The slabs' size and alignment: that of a huge page on the common processors.
constexpr std::size_t SlabBytes = std::size_t{2} << 20;

}  // namespace

BufferPool::~BufferPool() {
    for (void* slab : slabs_) std::free(slab);
}

unsigned char* BufferPool::take() {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (spare_.empty()) {
        const std::size_t perSlab = bufferSize_ < SlabBytes ? SlabBytes / bufferSize_ : 1;
        const std::size_t slabSize =
            (perSlab * bufferSize_ + SlabBytes - 1) / SlabBytes * SlabBytes;
        void* slab = std::aligned_alloc(SlabBytes, slabSize);
        if (slab == nullptr) return nullptr;
        // Advice only: without huge pages the slab is as good, its first touch dearer.
        ::madvise(slab, slabSize, MADV_HUGEPAGE);
        slabs_.push_back(slab);
        made_ += perSlab;
        for (std::size_t k = perSlab; k-- > 0;)
            spare_.push_back(static_cast<unsigned char*>(slab) + k * bufferSize_);
    }
    unsigned char* buffer = spare_.back();
    spare_.pop_back();
    return buffer;
}

std::size_t BufferPool::buffersMade() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return made_;
}

void BufferPool::giveBack(unsigned char* buffer) {
    if (buffer == nullptr) return;
    const std::lock_guard<std::mutex> lock(mutex_);
    spare_.push_back(buffer);
}
