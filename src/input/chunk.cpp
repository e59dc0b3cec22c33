#include "input/chunk.h"

#include "input/chunk_queue.h"

ChunkRef::ChunkRef(const ChunkRef& other) noexcept : slot_(other.slot_) {
    if (slot_ != nullptr) slot_->holders.fetch_add(1, std::memory_order_relaxed);
}

void ChunkRef::reset() noexcept {
    ChunkSlot* const slot = std::exchange(slot_, nullptr);
    // The last hold's reads of the bytes come before the buffer is filled again.
    if (slot != nullptr && slot->holders.fetch_sub(1, std::memory_order_acq_rel) == 1)
        slot->queue->recycle(*slot);
}
