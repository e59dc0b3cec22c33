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

bool ChunkCursor::nextFromSource(ByteWindow& window) {
    if (sourceWindow_.end != sourceWindow_.begin) lastByte_ = sourceWindow_.end[-1];
    if (!source_->next(sourceWindow_)) {
        // The input ends here: as if the filler had come to its end.
        error_ = source_->error();
        source_ = nullptr;
        sourceWindow_ = {};
        queue_.finish(error_);
        return false;
    }
    window = sourceWindow_;
    return true;
}

void ChunkCursor::giveBack(std::uint64_t offset) {
    if (source_ == nullptr) return;
    ChunkQueue::SourceRest rest;
    const std::uint64_t from = sourceWindow_.offset;
    const auto size = static_cast<std::uint64_t>(sourceWindow_.end - sourceWindow_.begin);
    // The reader may have pushed back the last byte of the window before.
    rest.before = offset + 1 == from;
    rest.beforeByte = lastByte_;
    rest.begin = offset <= from         ? sourceWindow_.begin
                 : offset - from < size ? sourceWindow_.begin + (offset - from)
                                        : sourceWindow_.end;
    rest.end = sourceWindow_.end;
    source_->setWaitHook(nullptr);
    source_ = nullptr;
    sourceWindow_ = {};
    queue_.giveBackSource(offset, rest);
}

bool ChunkCursor::next(ByteWindow& window) {
    if (source_ != nullptr) return nextFromSource(window);
    for (;;) {
        bool passed = false;  // a chunk of this cursor's was read to its end
        if (started_) {
            // The last window is read: its chunk is let go before waiting for the next.
            chunk_.reset();
            if (forWriter_) queue_.writerPassed(index_ + 1);
            ++index_;
            passed = true;
        }
        started_ = true;
        // Past its last chunk the cursor does not wait.
        if (index_ > last_) return stop();
        if (hook_ != nullptr && !queue_.ready(index_) && !hook_->waiting()) return stop();
        if (given_) {
            chunk_ = std::move(given_);  // which leaves given_ null
        } else if (forWriter_) {
            ByteSource* source = nullptr;
            chunk_ = queue_.chunkOrSource(index_, passed, source);
            if (source != nullptr) {
                source_ = source;
                source_->setWaitHook(hook_);
                return nextFromSource(window);
            }
        } else {
            chunk_ = queue_.chunk(index_);
        }
        if (!chunk_) return stop();
        // The bytes read straight from the source lie between this chunk and the last.
        if (passed && chunk_->offset != reached_) return stop();
        reached_ = chunk_->end();
        // Only the first window starts inside its chunk.
        const std::uint64_t from = offset_ > chunk_->offset ? offset_ : chunk_->offset;
        if (from >= chunk_->end()) continue;
        window = {chunk_->bytes + (from - chunk_->offset), chunk_->bytes + chunk_->size, from};
        return true;
    }
}
