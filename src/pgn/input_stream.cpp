#include "pgn/input_stream.h"

#include <cerrno>

#include <unistd.h>

PgnInput::PgnInput(int fd) : buffer_(new unsigned char[BufferSize]), fd_(fd) {
    begin_ = pos_ = end_ = buffer_.get();
}

PgnInput::PgnInput(const void* data, std::size_t size, std::size_t chunk) {
    const unsigned char* bytes = size == 0 ? &slot_ : static_cast<const unsigned char*>(data);
    memoryEnd_ = bytes + size;
    chunk_ = chunk == 0 ? size : chunk;
    begin_ = pos_ = end_ = windowEnd_ = bytes;  // the first read loads the first chunk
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
        ssize_t n = ::read(fd_, buffer_.get(), BufferSize);
        if (n > 0) {
            begin_ = pos_ = buffer_.get();
            end_ = begin_ + n;
            return true;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error_ = errno;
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
