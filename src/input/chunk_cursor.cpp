#include "input/chunk_cursor.h"

bool ChunkCursor::stop() {
    chunk_.reset();
    if (queue_.endsBefore(index_)) {
        error_ = queue_.error();
    } else {
        abandoned_ = true;
    }
    return false;
}

bool ChunkCursor::next(ByteWindow& window) {
    for (;;) {
        if (started_) {
            // The last window is read: its chunk is let go before waiting for the next.
            chunk_.reset();
            if (forWriter_) queue_.writerPassed(index_ + 1);
            ++index_;
        }
        started_ = true;
        // Past its last chunk the cursor does not wait.
        if (index_ > last_) return stop();
        if (hook_ != nullptr && !queue_.ready(index_) && !hook_->waiting()) return stop();
        chunk_ = queue_.chunk(index_);
        if (!chunk_) return stop();
        // Only the first window starts inside its chunk.
        const std::uint64_t from = offset_ > chunk_->offset ? offset_ : chunk_->offset;
        if (from >= chunk_->end()) continue;
        window = {chunk_->bytes + (from - chunk_->offset), chunk_->bytes + chunk_->size, from};
        return true;
    }
}
