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

void ReadAheadSource::startReading(std::size_t stackSize) {
    if (!started_) started_ = thread_.start(run, this, stackSize);
}

void ReadAheadSource::run(void* self) { static_cast<ReadAheadSource*>(self)->readAll(); }

void ReadAheadSource::handOn(Block& block) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return stopping_ || bytesAhead_ < MostBytesAhead; });
    bytesAhead_ += block.bytes.size();
    blocks_.push_back(std::move(block));
    lock.unlock();
    changed_.notify_all();
    block = Block();
}

void ReadAheadSource::readAll() {
    Block block;
    ByteWindow window;
    bool goesOn = true;
    while (goesOn && inner_->next(window)) {
        const std::uint64_t serial = inner_->partSerial();
        // A block holds the bytes of one part only.
        if (!block.bytes.empty() && serial != block.serial) handOn(block);
        for (const unsigned char* p = window.begin; p != window.end;) {
            if (block.bytes.empty()) {
                block.bytes.reserve(BlockSize);
                block.serial = serial;
                block.name = inner_->partName();
            }
            const std::size_t room = BlockSize - block.bytes.size();
            const std::size_t left = static_cast<std::size_t>(window.end - p);
            const std::size_t n = left < room ? left : room;
            block.bytes.insert(block.bytes.end(), p, p + n);
            p += n;
            if (block.bytes.size() == BlockSize) handOn(block);
        }
        const std::lock_guard<std::mutex> lock(mutex_);
        goesOn = !stopping_;
    }
    if (!block.bytes.empty()) handOn(block);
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
        current_.serial = inner_->partSerial();
        current_.name = inner_->partName();
        return true;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    if (!current_.bytes.empty()) {
        bytesAhead_ -= current_.bytes.size();
        current_.bytes.clear();
        changed_.notify_all();
    }
    changed_.wait(lock, [&] { return !blocks_.empty() || ended_; });
    if (blocks_.empty()) return false;
    current_ = std::move(blocks_.front());
    blocks_.pop_front();
    lock.unlock();
    const std::vector<unsigned char>& bytes = current_.bytes;
    window = {bytes.data(), bytes.data() + bytes.size(), offset_};
    offset_ += bytes.size();
    return true;
}

int ReadAheadSource::error() const {
    if (!started_) return inner_->error();
    const std::lock_guard<std::mutex> lock(mutex_);
    return blocks_.empty() ? error_ : 0;
}
