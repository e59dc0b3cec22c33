#include "platform/write_behind.h"

#include <fcntl.h>
#include <cerrno>

#include "platform/write_all.h"

namespace {

// Blocks handed over and not yet written, at most: the one handing them over waits beyond that.
constexpr std::size_t MostWaiting = 4;
// The thread only writes: a small stack does.
constexpr std::size_t StackBytes = 256 * 1024;

}  // namespace

WriteBehind::WriteBehind(int fd) : fd_(fd) { threaded_ = thread_.start(run, this, StackBytes); }

WriteBehind::~WriteBehind() {
    retire();
    thread_.join();
}

void WriteBehind::retire() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        stop_ = true;
    }
    changed_.notify_all();
}

void WriteBehind::run(void* self) { static_cast<WriteBehind*>(self)->work(); }

void WriteBehind::writeBlock(const std::string& block) {
    int failure = 0;
    if (!writeAll(fd_, block.data(), block.size())) failure = errno != 0 ? errno : EIO;
#ifdef SYNC_FILE_RANGE_WRITE
    // The bytes start for the device now, on this thread: a file that replaces another has all
    // its bytes started when it gets its name, and that is then little work. A descriptor that
    // is no file refuses, which changes nothing.
    if (failure == 0)
        ::sync_file_range(fd_, static_cast<off_t>(written_), static_cast<off_t>(block.size()),
                          SYNC_FILE_RANGE_WRITE);
#endif
    written_ += block.size();
    if (failure != 0) {
        std::lock_guard<std::mutex> guard(lock_);
        if (error_.load() == 0) error_.store(failure);
    }
}

void WriteBehind::work() {
    std::unique_lock<std::mutex> guard(lock_);
    for (;;) {
        changed_.wait(guard, [this] { return stop_ || !waiting_.empty(); });
        // Blocks left at the end are not wanted: a finished file was drained first.
        if (stop_) return;
        std::string block = std::move(waiting_.front());
        waiting_.pop_front();
        const bool skip = error_.load() != 0;
        busy_ = true;
        guard.unlock();
        if (!skip) writeBlock(block);
        block.clear();
        guard.lock();
        busy_ = false;
        spare_.push_back(std::move(block));
        changed_.notify_all();
    }
}

void WriteBehind::hand(std::string& block) {
    if (block.empty()) return;
    if (!threaded_) {
        if (error_.load() == 0) writeBlock(block);
        block.clear();
        return;
    }
    const std::size_t capacity = block.capacity();
    std::unique_lock<std::mutex> guard(lock_);
    changed_.wait(guard, [this] { return waiting_.size() < MostWaiting; });
    waiting_.push_back(std::move(block));
    if (!spare_.empty()) {
        block = std::move(spare_.back());
        spare_.pop_back();
    } else {
        block = std::string();
        guard.unlock();
        block.reserve(capacity);
        guard.lock();
    }
    changed_.notify_all();
}

int WriteBehind::drain(std::string& block) {
    if (drain() == 0 && !block.empty()) writeBlock(block);
    block.clear();
    return error_.load();
}

int WriteBehind::drain() {
    std::unique_lock<std::mutex> guard(lock_);
    changed_.wait(guard, [this] { return waiting_.empty() && !busy_; });
    return error_.load();
}
