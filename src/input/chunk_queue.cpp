#include "input/chunk_queue.h"

#include <cerrno>
#include <cstring>

ChunkQueue::ChunkQueue(std::size_t chunkSize, int limit)
    : chunkSize_(chunkSize), chunks_(static_cast<std::size_t>(limit)) {
    buffers_.reserve(chunks_.size());
    free_.reserve(chunks_.size());
    for (Chunk& chunk : chunks_) {
        buffers_.emplace_back(new unsigned char[chunkSize]);
        chunk.bytes = buffers_.back().get();
        free_.push_back(&chunk);
    }
}

ChunkQueue::~ChunkQueue() = default;

Chunk* ChunkQueue::emptyChunk() {
    std::unique_lock<std::mutex> lock(lock_);
    ++waitingForSpace_;
    freed_.wait(lock, [this] { return stopped_ || !free_.empty(); });
    --waitingForSpace_;
    if (stopped_) return nullptr;
    Chunk* chunk = free_.back();
    free_.pop_back();
    chunk->size = 0;
    return chunk;
}

void ChunkQueue::noteBytes(LineState& state, const unsigned char* bytes, std::size_t size) {
    const auto* last = static_cast<const unsigned char*>(::memrchr(bytes, '\n', size));
    if (last == nullptr) {
        if (state.atLineStart) state.lineOpensTag = bytes[0] == '[';
        state.atLineStart = false;
        return;
    }
    const auto* before = static_cast<const unsigned char*>(
        ::memrchr(bytes, '\n', static_cast<std::size_t>(last - bytes)));
    if (before != nullptr) {
        state.lastLineOpensTag = before + 1 < last && before[1] == '[';
    } else if (state.atLineStart) {
        state.lastLineOpensTag = last > bytes && bytes[0] == '[';
    } else {
        state.lastLineOpensTag = state.lineOpensTag;  // the line began in an earlier chunk
    }
    state.atLineStart = last == bytes + size - 1;
    if (!state.atLineStart) state.lineOpensTag = last[1] == '[';
}

void ChunkQueue::publish(Chunk* chunk) {
    std::lock_guard<std::mutex> guard(lock_);
    chunk->index = published_;
    chunk->offset = publishedEnd_;
    chunk->startsLine = lineState_.atLineStart;
    chunk->lineBeforeOpensTag =
        lineState_.atLineStart ? lineState_.lastLineOpensTag : lineState_.lineOpensTag;
    noteBytes(lineState_, chunk->bytes, chunk->size);
    publishedEnd_ += chunk->size;
    Entry entry{chunk};
    entry.writerHolds = published_ >= writerFrom_;
    live_.push_back(entry);
    ++published_;
    // One worker takes the chunk; any reader waiting for a chunk looks whether it is its own.
    if (waitingToClaim_ > 0) claimable_.notify_one();
    if (waitingForChunk_ > 0) arrived_.notify_all();
}

void ChunkQueue::giveBack(Chunk* chunk) {
    std::lock_guard<std::mutex> guard(lock_);
    free_.push_back(chunk);
}

void ChunkQueue::finish(int error) {
    std::lock_guard<std::mutex> guard(lock_);
    finished_ = true;
    error_ = error;
    wakeEveryone();
}

void ChunkQueue::wakeEveryone() {
    freed_.notify_all();
    claimable_.notify_all();
    arrived_.notify_all();
}

ChunkQueue::Entry* ChunkQueue::entryOf(std::uint64_t index) {
    if (index < firstLive_ || index >= published_) return nullptr;
    Entry& entry = live_[static_cast<std::size_t>(index - firstLive_)];
    return entry.chunk != nullptr ? &entry : nullptr;
}

bool ChunkQueue::workerReads(std::uint64_t index) {
    const Entry* entry = entryOf(index);
    return entry != nullptr && entry->claimed && !entry->workerDone;
}

void ChunkQueue::recycleWhatIsFree() {
    bool freed = false;
    for (std::size_t i = 0; i < live_.size(); ++i) {
        Entry& entry = live_[i];
        const std::uint64_t index = firstLive_ + i;
        if (entry.chunk == nullptr || entry.writerHolds || workerReads(index)) continue;
        if (index > 0 && workerReads(index - 1)) continue;
        free_.push_back(entry.chunk);
        entry.chunk = nullptr;
        freed = true;
    }
    // A recycled chunk's worker is done or never came, so nothing asks about it any more.
    while (!live_.empty() && live_.front().chunk == nullptr) {
        live_.pop_front();
        ++firstLive_;
    }
    if (freed && waitingForSpace_ > 0) freed_.notify_one();
}

const Chunk* ChunkQueue::chunk(std::uint64_t index) {
    std::unique_lock<std::mutex> lock(lock_);
    ++waitingForChunk_;
    arrived_.wait(lock, [&] { return stopped_ || finished_ || index < published_; });
    --waitingForChunk_;
    if (stopped_) return nullptr;
    const Entry* entry = entryOf(index);
    return entry != nullptr ? entry->chunk : nullptr;
}

bool ChunkQueue::ready(std::uint64_t index) {
    std::lock_guard<std::mutex> guard(lock_);
    return stopped_ || finished_ || index < published_;
}

bool ChunkQueue::published(std::uint64_t index) {
    std::lock_guard<std::mutex> guard(lock_);
    return index < published_;
}

const Chunk* ChunkQueue::claim() {
    std::unique_lock<std::mutex> lock(lock_);
    for (;;) {
        ++waitingToClaim_;
        claimable_.wait(lock, [&] { return stopped_ || finished_ || nextClaim_ < published_; });
        --waitingToClaim_;
        if (stopped_) return nullptr;
        if (nextClaim_ < firstLive_) nextClaim_ = firstLive_;
        if (nextClaim_ >= published_) {
            if (finished_) return nullptr;
            continue;
        }
        Entry* entry = entryOf(nextClaim_++);
        // A chunk the writer has passed needs no worker.
        if (entry == nullptr || !entry->writerHolds) continue;
        entry->claimed = true;
        return entry->chunk;
    }
}

void ChunkQueue::workerDone(std::uint64_t index) {
    std::lock_guard<std::mutex> guard(lock_);
    if (Entry* entry = entryOf(index)) entry->workerDone = true;
    recycleWhatIsFree();
}

void ChunkQueue::writerPassed(std::uint64_t index) {
    std::lock_guard<std::mutex> guard(lock_);
    passWriterBelow(index);
}

void ChunkQueue::passWriterBelow(std::uint64_t index) {
    if (index <= writerFrom_) return;
    for (std::uint64_t i = writerFrom_; i < index; ++i) {
        if (Entry* entry = entryOf(i)) entry->writerHolds = false;
    }
    writerFrom_ = index;
    recycleWhatIsFree();
}

std::uint64_t ChunkQueue::heldIndexOf(std::uint64_t offset) {
    if (offset >= publishedEnd_) return published_;
    const std::uint64_t first = writerFrom_ > firstLive_ ? writerFrom_ : firstLive_;
    for (std::uint64_t i = first; i < published_; ++i) {
        const Entry* entry = entryOf(i);
        if (entry != nullptr && offset < entry->chunk->end()) return i;
    }
    return published_;
}

ChunkQueue::Place ChunkQueue::writerAt(std::uint64_t offset) {
    std::lock_guard<std::mutex> guard(lock_);
    const std::uint64_t index = heldIndexOf(offset);
    passWriterBelow(index);
    const Entry* entry = entryOf(index);
    return {index, entry != nullptr ? entry->chunk->end() : offset};
}

bool ChunkQueue::holds(std::uint64_t from, std::uint64_t to, unsigned char c) {
    std::lock_guard<std::mutex> guard(lock_);
    for (std::uint64_t i = firstLive_; i < published_ && from < to; ++i) {
        const Entry* entry = entryOf(i);
        if (entry == nullptr || entry->chunk->end() <= from) continue;
        const Chunk& chunk = *entry->chunk;
        const std::uint64_t stop = to < chunk.end() ? to : chunk.end();
        const std::size_t at = static_cast<std::size_t>(from - chunk.offset);
        if (std::memchr(chunk.bytes + at, c, static_cast<std::size_t>(stop - from)) != nullptr)
            return true;
        from = stop;
    }
    return false;
}

void ChunkQueue::stop() {
    std::lock_guard<std::mutex> guard(lock_);
    stopped_ = true;
    wakeEveryone();
}

bool ChunkQueue::stopped() {
    std::lock_guard<std::mutex> guard(lock_);
    return stopped_;
}

int ChunkQueue::error() {
    std::lock_guard<std::mutex> guard(lock_);
    return error_;
}

ChunkCursor::ChunkCursor(ChunkQueue& queue, std::uint64_t index, std::uint64_t offset,
                         std::uint64_t last, bool forWriter)
    : queue_(queue), index_(index), offset_(offset), last_(last), forWriter_(forWriter) {}

bool ChunkCursor::next(ByteWindow& window) {
    for (;;) {
        if (started_) {
            if (forWriter_) queue_.writerPassed(index_ + 1);
            ++index_;
        }
        started_ = true;
        if (index_ > last_) {
            // Past its last chunk the cursor does not wait: unless the input is known to end
            // there, what it was reading is left unread.
            if (queue_.ready(index_) && !queue_.published(index_)) {
                error_ = queue_.error();
                return false;
            }
            abandoned_ = true;
            return false;
        }
        if (hook_ != nullptr && !queue_.ready(index_) && !hook_->waiting()) {
            abandoned_ = true;
            return false;
        }
        const Chunk* chunk = queue_.chunk(index_);
        if (chunk == nullptr) {
            error_ = queue_.error();
            return false;
        }
        // Only the first window starts inside its chunk.
        const std::uint64_t from = offset_ > chunk->offset ? offset_ : chunk->offset;
        if (from >= chunk->end()) continue;
        window = {chunk->bytes + (from - chunk->offset), chunk->bytes + chunk->size, from};
        return true;
    }
}
