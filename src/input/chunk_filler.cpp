#include "input/chunk_filler.h"

#include <cstring>

namespace {

// ChunkFilling: the chunk being filled, handed on when it is full and when the source waits.
class ChunkFilling final : public WaitHook {
  public:
    explicit ChunkFilling(ChunkQueue& queue) : queue_(queue) {}
    ~ChunkFilling() {
        if (chunk_ != nullptr) queue_.giveBack(chunk_);
    }
    ChunkFilling(const ChunkFilling&) = delete;
    ChunkFilling& operator=(const ChunkFilling&) = delete;

    // What the source waits for may take a while: the bytes that came go on meanwhile.
    bool waiting() override {
        handOn();
        return !queue_.stopped();
    }

    // Copies the window into chunks; false once the queue is stopped.
    bool take(const ByteWindow& window) {
        const std::size_t room = queue_.chunkSize();
        for (const unsigned char* p = window.begin; p != window.end;) {
            if (chunk_ == nullptr) chunk_ = queue_.emptyChunk();
            if (chunk_ == nullptr) return false;
            const std::size_t left = static_cast<std::size_t>(window.end - p);
            const std::size_t n = left < room - chunk_->size ? left : room - chunk_->size;
            std::memcpy(chunk_->bytes + chunk_->size, p, n);
            chunk_->size += n;
            p += n;
            if (chunk_->size == room) handOn();
        }
        return true;
    }

    // Publishes the chunk being filled, when it holds any bytes.
    void handOn() {
        if (chunk_ == nullptr || chunk_->size == 0) return;
        queue_.publish(chunk_);
        chunk_ = nullptr;
    }

  private:
    ChunkQueue& queue_;
    Chunk* chunk_ = nullptr;
};

}  // namespace

void fillChunks(ByteSource& source, ChunkQueue& queue) {
    ChunkFilling filling(queue);
    const WaitHookScope told(source, filling);
    ByteWindow window;
    bool goesOn = true;
    while (goesOn && source.next(window)) goesOn = filling.take(window);
    if (!goesOn || queue.stopped()) return;
    filling.handOn();
    queue.finish(source.error());
}
