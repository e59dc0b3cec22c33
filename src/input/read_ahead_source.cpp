#include "input/read_ahead_source.h"

#include <cerrno>
#include <cstring>
#include <utility>

ReadAheadSource::ReadAheadSource(std::unique_ptr<ByteSource> inner,
                                 std::shared_ptr<BufferPool> pool)
    : inner_(std::move(inner)),
      pool_(pool ? std::move(pool) : std::make_shared<BufferPool>(BlockSize)) {}

ReadAheadSource::~ReadAheadSource() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
    // What was read ahead and not taken serves the next source of the pool.
    for (const Block& block : blocks_) pool_->giveBack(block.bytes);
    pool_->giveBack(current_.bytes);
}

void ReadAheadSource::startReading(std::size_t stackSize) {
    if (!started_) started_ = thread_.start(run, this, stackSize);
}

void ReadAheadSource::run(void* self) { static_cast<ReadAheadSource*>(self)->readAll(); }

void ReadAheadSource::handOn(Block& block) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return stopping_ || bytesAhead_ < MostBytesAhead; });
    bytesAhead_ += block.size;
    blocks_.push_back(std::move(block));
    lock.unlock();
    changed_.notify_all();
    block = Block();
}

void ReadAheadSource::readAll() {
    Block block;
    ByteWindow window;
    bool goesOn = true;
    int error = 0;
    while (goesOn && inner_->next(window)) {
        const std::uint64_t serial = inner_->partSerial();
        // A block holds the bytes of one part only.
        if (block.size != 0 && serial != block.serial) handOn(block);
        for (const unsigned char* p = window.begin; p != window.end;) {
            if (block.bytes == nullptr) block.bytes = pool_->take();
            if (block.bytes == nullptr) {
                error = ENOMEM;
                break;
            }
            if (block.size == 0) {
                block.serial = serial;
                block.name = inner_->partName();
            }
            const std::size_t room = BlockSize - block.size;
            const std::size_t left = static_cast<std::size_t>(window.end - p);
            const std::size_t n = left < room ? left : room;
            std::memcpy(block.bytes + block.size, p, n);
            block.size += n;
            p += n;
            if (block.size == BlockSize) handOn(block);
        }
        const std::lock_guard<std::mutex> lock(mutex_);
        goesOn = error == 0 && !stopping_;
    }
    if (block.size != 0) handOn(block);
    pool_->giveBack(block.bytes);
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        ended_ = true;
        error_ = error != 0 ? error : inner_->error();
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
    unsigned char* const taken = std::exchange(current_.bytes, nullptr);
    std::unique_lock<std::mutex> lock(mutex_);
    if (current_.size != 0) {
        bytesAhead_ -= current_.size;
        current_.size = 0;
        changed_.notify_all();
    }
    if (blocks_.empty())
        changed_.wait(lock, [&] { return bytesAhead_ >= MostBytesAhead || ended_; });
    if (blocks_.empty()) {
        lock.unlock();
        pool_->giveBack(taken);
        return false;
    }
    current_ = std::move(blocks_.front());
    blocks_.pop_front();
    lock.unlock();
    pool_->giveBack(taken);
    window = {current_.bytes, current_.bytes + current_.size, offset_};
    offset_ += current_.size;
    return true;
}

int ReadAheadSource::error() const {
    if (!started_) return inner_->error();
    const std::lock_guard<std::mutex> lock(mutex_);
    return blocks_.empty() ? error_ : 0;
}
