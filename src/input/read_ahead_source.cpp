/*
 * Passes bytes from a thread to the reader through a queue of pooled blocks. readAll() copies the
 * inner source's windows into a block and handOn() queues it; next() takes blocks from the front
 * and gives out their pieces. mutex_ guards the queue, its byte count, the error and the end and
 * stop flags, while current_ and the fields after it are the reader's alone. Once the thread runs,
 * inner_ is its to read.
 */
#include "input/read_ahead_source.h"

#include <cerrno>
#include <cstring>
#include <utility>

ReadAheadSource::ReadAheadSource(std::unique_ptr<ByteSource> inner,
                                 std::shared_ptr<BufferPool> pool)
    : inner_(std::move(inner)),
      pool_(pool ? std::move(pool) : std::make_shared<BufferPool>(BlockSize)) {}

// The flag is set under the lock so that a thread about to wait in handOn() cannot miss the
// wake-up. The join comes before the blocks go back, since until then the thread may still queue
// one.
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
    // The count includes the block the reader still holds, so the wait begins at 96 blocks with
    // that one. After a stop the block is queued without waiting, for the destructor to give back.
    changed_.wait(lock, [&] { return stopping_ || memoryAhead_ < MostBytesAhead; });
    memoryAhead_ += BlockSize;
    blocks_.push_back(std::move(block));
    lock.unlock();
    changed_.notify_all();
    // The move leaves the raw pointer and the size as they were; without this reset readAll()
    // would go on writing into the queued block.
    block = Block();
}

void ReadAheadSource::readAll() {
    Block block;
    ByteWindow window;
    bool goesOn = true;
    int error = 0;
    while (goesOn && inner_->next(window)) {
        const std::uint64_t serial = inner_->partSerial();
        for (const unsigned char* p = window.begin; p != window.end;) {
            if (block.bytes == nullptr) block.bytes = pool_->take();
            if (block.bytes == nullptr) {
                error = ENOMEM;
                break;
            }
            // The bytes of each part are a piece of their own, so that no window spans two.
            if (block.pieces.empty() || block.pieces.back().serial != serial)
                block.pieces.push_back({block.size, serial, inner_->partName()});
            // A window may be split: with 100 bytes of room and 250 left, 100 fill this block, and
            // the next pass takes a new block with a piece of the same serial.
            const std::size_t room = BlockSize - block.size;
            const std::size_t left = static_cast<std::size_t>(window.end - p);
            const std::size_t n = left < room ? left : room;
            std::memcpy(block.bytes + block.size, p, n);
            block.size += n;
            block.pieces.back().end = block.size;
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
        serial_ = inner_->partSerial();
        name_ = inner_->partName();
        return true;
    }
    if (current_.bytes != nullptr && piece_ + 1 < current_.pieces.size()) {
        ++piece_;
    } else {
        unsigned char* const taken = std::exchange(current_.bytes, nullptr);
        std::unique_lock<std::mutex> lock(mutex_);
        if (taken != nullptr) {
            memoryAhead_ -= BlockSize;
            changed_.notify_all();
        }
        if (blocks_.empty())
            changed_.wait(lock, [&] { return memoryAhead_ >= MostBytesAhead || ended_; });
        if (blocks_.empty()) {
            lock.unlock();
            pool_->giveBack(taken);
            return false;
        }
        current_ = std::move(blocks_.front());
        blocks_.pop_front();
        lock.unlock();
        pool_->giveBack(taken);
        piece_ = 0;
    }
    const Piece& piece = current_.pieces[piece_];
    // Pieces ending at 300 and 1000 give the windows 0 to 300 and 300 to 1000.
    const std::size_t begin = piece_ == 0 ? 0 : current_.pieces[piece_ - 1].end;
    window = {current_.bytes + begin, current_.bytes + piece.end, offset_};
    offset_ += piece.end - begin;
    serial_ = piece.serial;
    name_ = piece.name;
    return true;
}

int ReadAheadSource::error() const {
    if (!started_) return inner_->error();
    const std::lock_guard<std::mutex> lock(mutex_);
    // A failure stays hidden while blocks are queued, so that the bytes read before it are taken
    // first.
    return blocks_.empty() ? error_ : 0;
}
