#include "input/chunk_filler.h"

#include <cstring>
#include <vector>

namespace {

// ChunkFilling: the chunk being filled, handed on when it is full and when the source waits.
class ChunkFilling final : public WaitHook {
  public:
    ChunkFilling(ByteSource& source, ChunkQueue& queue) : source_(source), queue_(queue) {}

    // What the source waits for may take a while: the bytes that came go on meanwhile.
    bool waiting() override {
        handOn();
        return !queue_.stopped();
    }

    // Copies the window into chunks, or makes chunks of its own bytes when they stay as long as
    // the source; false once the queue is stopped.
    bool take(const ByteWindow& window, bool stays) {
        const std::size_t room = queue_.chunkSize();
        if (stays) {
            handOn();
            for (const unsigned char* p = window.begin; p != window.end;) {
                ChunkRef chunk = queue_.emptyChunk(&unheld_);
                if (!chunk) return false;
                for (const ChunkView& view : unheld_) letGo(view);
                unheld_.clear();
                const std::size_t left = static_cast<std::size_t>(window.end - p);
                const std::size_t n = left < room ? left : room;
                queue_.publishView(std::move(chunk), p, n);
                p += n;
            }
            return true;
        }
        for (const unsigned char* p = window.begin; p != window.end;) {
            if (!chunk_) chunk_ = queue_.emptyChunk();
            if (!chunk_) return false;
            const std::size_t left = static_cast<std::size_t>(window.end - p);
            const std::size_t n = left < room - size_ ? left : room - size_;
            std::memcpy(chunk_.buffer() + size_, p, n);
            size_ += n;
            p += n;
            if (size_ == room) handOn();
        }
        return true;
    }

    // Publishes the chunk being filled, when it holds any bytes.
    void handOn() {
        if (size_ == 0) return;
        queue_.publish(std::move(chunk_), size_);  // which leaves chunk_ null
        size_ = 0;
    }

  private:
    // Nobody holds the bytes the chunk showed any more. They go to the source in stretches of
    // LetGoAtOnce bytes or more (chunks come back nearly in order), so that its calls stay few.
    static constexpr std::size_t LetGoAtOnce = std::size_t{4} << 20;
    void letGo(const ChunkView& view) {
        if (view.bytes != unheldEnd_) {
            letGoOfStretch();
            unheldBegin_ = unheldEnd_ = view.bytes;
        }
        unheldEnd_ += view.size;
        if (static_cast<std::size_t>(unheldEnd_ - unheldBegin_) >= LetGoAtOnce) letGoOfStretch();
    }
    void letGoOfStretch() {
        if (unheldEnd_ != unheldBegin_)
            source_.letGo(unheldBegin_, static_cast<std::size_t>(unheldEnd_ - unheldBegin_));
        unheldBegin_ = unheldEnd_;
    }

    ByteSource& source_;
    ChunkQueue& queue_;
    std::vector<ChunkView> unheld_;
    const unsigned char* unheldBegin_ = nullptr;  // the stretch not yet let go of
    const unsigned char* unheldEnd_ = nullptr;
    ChunkRef chunk_;        // the chunk being filled, if any
    std::size_t size_ = 0;  // the bytes it holds
};

}  // namespace

void fillChunks(ByteSource& source, ChunkQueue& queue) {
    ChunkFilling filling(source, queue);
    const WaitHookScope told(source, filling);
    ByteWindow window;
    const bool stays = source.windowsStay();
    bool goesOn = true;
    while (goesOn && source.next(window)) {
        goesOn = filling.take(window, stays);
        // A source whose bytes stay is never lent: its chunks cost no copy, and they come as fast
        // as the writer can take them.
        if (goesOn && !stays && queue.sourceWanted()) {
            filling.handOn();
            ChunkQueue::SourceRest rest;
            if (!queue.lendSource(source, rest)) return;
            // The writer read on from the source: the chunks go on with what it left of the
            // window it read last, which stays as it is until the next window is asked for.
            source.setWaitHook(&filling);
            const unsigned char before = rest.beforeByte;
            if (rest.before) goesOn = filling.take({&before, &before + 1, 0}, false);
            if (goesOn && rest.begin != rest.end)
                goesOn = filling.take({rest.begin, rest.end, 0}, false);
        }
    }
    if (!goesOn || queue.stopped()) return;
    filling.handOn();
    queue.finish(source.error());
}
