#include "pgn/input_stream.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

PgnInput::PgnInput(int fd) : buffer_(new unsigned char[BufferSize]), fd_(fd) {
    origin_ = begin_ = pos_ = end_ = buffer_.get();
}

PgnInput::PgnInput(const void* data, std::size_t size, std::size_t chunk) {
    const unsigned char* bytes = size == 0 ? &slot_ : static_cast<const unsigned char*>(data);
    memoryEnd_ = bytes + size;
    chunk_ = chunk == 0 ? size : chunk;
    origin_ = begin_ = pos_ = end_ = windowEnd_ = bytes;  // the first read loads the first chunk
}

bool PgnInput::refill() {
    if (savedPos_ != nullptr) {
        begin_ = savedBegin_;
        pos_ = savedPos_;
        end_ = savedEnd_;
        savedPos_ = nullptr;
        if (pos_ != end_) return true;
    }
    while (!exhausted_) {
        if (fd_ < 0) {
            std::size_t left = static_cast<std::size_t>(memoryEnd_ - windowEnd_);
            if (left == 0) {
                exhausted_ = true;
                break;
            }
            begin_ = pos_ = windowEnd_;
            end_ = windowEnd_ += left < chunk_ ? left : chunk_;
            return true;
        }
        // The load being left is behind every position from now on.
        base_ += static_cast<std::uint64_t>(end_ - origin_);
        begin_ = pos_ = end_ = origin_;
        std::size_t want = BufferSize;
        if (error_ != 0) {
            // Read again after a rewind: the same characters, up to where the error stopped it.
            if (base_ >= errorAt_) {
                exhausted_ = true;
                break;
            }
            if (errorAt_ - base_ < want) want = static_cast<std::size_t>(errorAt_ - base_);
        }
        ssize_t n = ::read(fd_, buffer_.get(), want);
        if (n > 0) {
            end_ = begin_ + n;
            return true;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && error_ == 0) {
            error_ = errno;
            errorAt_ = base_;
        }
        exhausted_ = true;
    }
    return false;
}

int PgnInput::readSlow() {
    if (!atEnd_ && refill()) return *pos_++;
    atEnd_ = true;
    return EndOfInputChar;
}

int PgnInput::peekSlow() {
    if (!atEnd_ && refill()) return *pos_;
    return EndOfInputChar;
}

void PgnInput::pushBackSlow(int c) {
    if (savedPos_ == nullptr) {
        savedBegin_ = begin_;
        savedPos_ = pos_;
        savedEnd_ = end_;
    }
    slot_ = static_cast<unsigned char>(c);
    begin_ = pos_ = &slot_;
    end_ = &slot_ + 1;
}

std::uint64_t PgnInput::pushedBackOffset() const {
    const std::uint64_t resume = base_ + static_cast<std::uint64_t>(savedPos_ - origin_);
    return pos_ == &slot_ && resume > 0 ? resume - 1 : resume;
}

bool PgnInput::rewindTo(std::uint64_t position) {
    if (savedPos_ != nullptr) {
        begin_ = savedBegin_;
        end_ = savedEnd_;
        savedPos_ = nullptr;
    }
    atEnd_ = false;
    if (fd_ < 0) {
        // Memory stays whole: the window runs from the position to the end of what was handed out.
        begin_ = origin_;
        pos_ = origin_ + position;
        end_ = windowEnd_;
        return true;
    }
    const std::uint64_t loaded = static_cast<std::uint64_t>(end_ - origin_);
    if (position >= base_ && position - base_ <= loaded) {
        begin_ = origin_;
        pos_ = origin_ + (position - base_);
        return true;
    }
    if (::lseek(fd_, static_cast<off_t>(position), SEEK_SET) < 0) {
        if (error_ == 0) {
            error_ = errno;
            errorAt_ = position;
        }
        // Nothing more is read: the rest of the window belongs to another position.
        base_ += static_cast<std::uint64_t>(end_ - origin_);
        begin_ = pos_ = end_ = origin_;
        exhausted_ = true;
        atEnd_ = true;
        return false;
    }
    base_ = position;
    begin_ = pos_ = end_ = origin_;
    // A read error met before is met again at the same place, and the end of the file too.
    exhausted_ = error_ != 0 && position >= errorAt_;
    return true;
}

bool PgnInput::mayHoldSince(std::uint64_t position, unsigned char c) const {
    if (savedPos_ != nullptr || position < base_) return true;
    const unsigned char* from = origin_ + (position - base_);
    if (from > pos_) return true;
    return std::memchr(from, c, static_cast<std::size_t>(pos_ - from)) != nullptr;
}
