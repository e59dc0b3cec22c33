/*
 * Handles the reads and push-backs that the current window cannot serve. A refill first resumes
 * the window a push-back set aside, then asks the source for another. Once the source is
 * exhausted, it is not asked again.
 */
#include "pgn/input_stream.h"

PgnInput::PgnInput(ByteSource& source) : base_(source.start()), source_(&source) {}

PgnInput::PgnInput(int fd)
    : owned_(std::make_unique<DescriptorSource>(fd)), source_(owned_.get()) {}

PgnInput::PgnInput(const void* data, std::size_t size, std::size_t chunk)
    : owned_(std::make_unique<MemorySource>(data, size, chunk)), source_(owned_.get()) {}

bool PgnInput::refill() {
    if (savedPos_ != nullptr) {
        begin_ = savedBegin_;
        pos_ = savedPos_;
        end_ = savedEnd_;
        savedPos_ = nullptr;
        // A resumed window with nothing left falls through to the source.
        if (pos_ != end_) return true;
    }
    if (exhausted_) return false;
    ByteWindow window;
    if (!source_->next(window)) {
        // The window left keeps counting the offset: everything in it was read.
        base_ += static_cast<std::uint64_t>(end_ - origin_);
        origin_ = begin_ = pos_ = end_;
        exhausted_ = true;
        return false;
    }
    origin_ = begin_ = pos_ = window.begin;
    end_ = window.end;
    base_ = window.offset;
    return true;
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
    // A second push-back overwrites the slot but keeps the first saved window, the one to resume.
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
    // With base_ 100 and 5 bytes of the window read, an unread slot gives 104, a used one 105.
    const std::uint64_t resume = base_ + static_cast<std::uint64_t>(savedPos_ - origin_);
    return pos_ == &slot_ && resume > 0 ? resume - 1 : resume;
}
