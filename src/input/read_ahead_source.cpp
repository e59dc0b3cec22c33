#include "input/read_ahead_source.h"

#include <utility>

ReadAheadSource::ReadAheadSource(std::unique_ptr<ByteSource> inner) : inner_(std::move(inner)) {}

ReadAheadSource::~ReadAheadSource() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void ReadAheadSource::start(std::size_t stackSize) {
    if (!started_) started_ = thread_.start(run, this, stackSize);
}

void ReadAheadSource::run(void* self) { static_cast<ReadAheadSource*>(self)->readAll(); }

void ReadAheadSource::handOn(std::vector<unsigned char>& block) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return stopping_ || bytesAhead_ < MostBytesAhead; });
    bytesAhead_ += block.size();
    blocks_.push_back(std::move(block));
    lock.unlock();
    changed_.notify_all();
    block = {};
}

void ReadAheadSource::readAll() {
    std::vector<unsigned char> block;
    ByteWindow window;
    bool goesOn = true;
    while (goesOn && inner_->next(window)) {
        for (const unsigned char* p = window.begin; p != window.end;) {
            if (block.empty()) block.reserve(BlockSize);
            const std::size_t room = BlockSize - block.size();
            const std::size_t left = static_cast<std::size_t>(window.end - p);
            const std::size_t n = left < room ? left : room;
            block.insert(block.end(), p, p + n);
            p += n;
            if (block.size() == BlockSize) handOn(block);
        }
        const std::lock_guard<std::mutex> lock(mutex_);
        goesOn = !stopping_;
    }
    if (!block.empty()) handOn(block);
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        ended_ = true;
        error_ = inner_->error();
    }
    changed_.notify_all();
}

bool ReadAheadSource::next(ByteWindow& window) {
    if (!started_) {
        if (!inner_->next(window)) return false;
        window.offset = offset_;
        offset_ += static_cast<std::uint64_t>(window.end - window.begin);
        return true;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    if (!current_.empty()) {
        bytesAhead_ -= current_.size();
        current_.clear();
        changed_.notify_all();
    }
    changed_.wait(lock, [&] { return !blocks_.empty() || ended_; });
    if (blocks_.empty()) return false;
    current_ = std::move(blocks_.front());
    blocks_.pop_front();
    lock.unlock();
    window = {current_.data(), current_.data() + current_.size(), offset_};
    offset_ += current_.size();
    return true;
}

int ReadAheadSource::error() const {
    if (!started_) return inner_->error();
    const std::lock_guard<std::mutex> lock(mutex_);
    return blocks_.empty() ? error_ : 0;
}
