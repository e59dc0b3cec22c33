#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "input/byte_source.h"

// The end marker that read() and peek() return when no character is left.
constexpr int EndOfInputChar = -1;

// PgnInput: the character source of the PGN readers, over a ByteSource (a file descriptor read
// through one large buffer, bytes in memory, or the chunks of the parallel reading), with
// look-ahead, one character of push-back and the end-of-input flag. Every byte 0..255 is an
// ordinary character. A read error ends the input and is kept (errno) so the caller can tell it
// from a clean end.
class PgnInput {
  public:
    static constexpr std::size_t BufferSize = DescriptorSource::BufferSize;

    // Reads the windows of `source`, which must outlive the stream.
    explicit PgnInput(ByteSource& source);
    // Reads from fd, which stays open and belongs to the caller.
    explicit PgnInput(int fd);
    // Walks [data, data + size); the bytes must outlive the stream. A chunk size other than 0
    // hands the bytes out that many at a time, the way a file comes in buffer loads (tests).
    PgnInput(const void* data, std::size_t size, std::size_t chunk = 0);

    PgnInput(const PgnInput&) = delete;
    PgnInput& operator=(const PgnInput&) = delete;

    // The next character 0..255, or EndOfInputChar when none is left; only a read that finds
    // nothing sets the end-of-input flag.
    int read() {
        if (pos_ != end_) [[likely]]
            return *pos_++;
        return readSlow();
    }

    // The next character without taking it, or EndOfInputChar; never sets the flag.
    int peek() {
        if (pos_ != end_) [[likely]]
            return *pos_;
        return peekSlow();
    }

    // Makes the next read return c. One character of push-back; no effect once the end-of-input
    // flag is set, or for the end marker.
    void pushBack(int c) {
        if (atEnd_ || c < 0) return;
        if (pos_ != begin_ && pos_[-1] == c) {
            --pos_;
            return;
        }
        pushBackSlow(c);
    }

    bool atEnd() const { return atEnd_; }

    // The buffered characters not yet read, [cursor(), limit()), for readers that scan ahead
    // and fall back to read() when what they look for is not all buffered. Empty at the end.
    const unsigned char* cursor() const { return pos_; }
    const unsigned char* limit() const { return end_; }
    // Takes the characters before p, which lies in [cursor(), limit()].
    void advanceTo(const unsigned char* p) { pos_ = p; }

    // The same as: c = read(); while (accept(c)) { take c; c = read(); } return c;
    // with the characters taken handed to sink(const unsigned char* run, std::size_t length) in
    // runs straight from the buffer, so long tokens and skips cost no call per character. accept
    // is called with 0..255 only: the end marker always stops the loop.
    template <class Accept, class Sink>
    int readWhile(Accept accept, Sink sink) {
        for (;;) {
            const unsigned char* start = pos_;
            const unsigned char* p = start;
            const unsigned char* const stop = end_;
            while (p != stop && accept(*p)) ++p;
            if (p != start) sink(start, static_cast<std::size_t>(p - start));
            if (p != stop) {
                pos_ = p + 1;
                return *p;
            }
            pos_ = p;
            int c = readSlow();
            if (c == EndOfInputChar || !accept(c)) return c;
            const unsigned char taken = static_cast<unsigned char>(c);
            sink(&taken, 1);
        }
    }

    // readWhile for characters that are skipped.
    template <class Accept>
    int skipWhile(Accept accept) {
        return readWhile(accept, [](const unsigned char*, std::size_t) {});
    }

    // The number of characters taken from the source so far: the position of the next one. A
    // pushed-back character that is not the one before that position counts as that one.
    std::uint64_t offset() const {
        if (savedPos_ == nullptr) [[likely]]
            return base_ + static_cast<std::uint64_t>(pos_ - origin_);
        return pushedBackOffset();
    }

    // True when reading stopped on an error rather than at the end of the data.
    bool failed() const { return source_->error() != 0; }
    int error() const { return source_->error(); }

  private:
    std::uint64_t pushedBackOffset() const;
    int readSlow();
    int peekSlow();
    void pushBackSlow(int c);
    bool refill();

    const unsigned char* begin_ = nullptr;
    const unsigned char* pos_ = nullptr;
    const unsigned char* end_ = nullptr;

    // A pushed-back character that is not the byte before pos_ is read from slot_; the window
    // position is saved meanwhile and restored when the slot is used up.
    unsigned char slot_ = 0;
    const unsigned char* savedBegin_ = nullptr;
    const unsigned char* savedPos_ = nullptr;
    const unsigned char* savedEnd_ = nullptr;

    // Where the current window starts in the input (when no character is pushed back).
    std::uint64_t base_ = 0;
    const unsigned char* origin_ = nullptr;

    std::unique_ptr<ByteSource> owned_;  // the source of the convenience constructors
    ByteSource* source_;
    bool exhausted_ = false;  // the source has nothing more to give
    bool atEnd_ = false;
};
