#pragma once

#include <cstddef>
#include <memory>

// The end marker that read() and peek() return when no character is left.
constexpr int EndOfInputChar = -1;

// PgnInput: the character source of the PGN readers. Reads a file descriptor through one large
// buffer (or walks a byte range in memory), with look-ahead, one character of push-back and the
// end-of-input flag. Every byte 0..255 is an ordinary character. A read error ends the input and is
// kept (errno) so the caller can tell it from a clean end.
class PgnInput {
  public:
    static constexpr std::size_t BufferSize = 256 * 1024;

    // Reads from fd, which stays open and belongs to the caller.
    explicit PgnInput(int fd);
    // Walks [data, data + size); the bytes must outlive the stream.
    PgnInput(const void* data, std::size_t size);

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

    // True when reading stopped on an error rather than at the end of the data.
    bool failed() const { return error_ != 0; }
    int error() const { return error_; }

  private:
    int readSlow();
    int peekSlow();
    void pushBackSlow(int c);
    bool refill();

    const unsigned char* begin_ = nullptr;
    const unsigned char* pos_ = nullptr;
    const unsigned char* end_ = nullptr;

    // A pushed-back character that is not the byte before pos_ is read from slot_; the buffer
    // position is saved meanwhile and restored when the slot is used up.
    unsigned char slot_ = 0;
    const unsigned char* savedBegin_ = nullptr;
    const unsigned char* savedPos_ = nullptr;
    const unsigned char* savedEnd_ = nullptr;

    std::unique_ptr<unsigned char[]> buffer_;
    int fd_ = -1;
    bool exhausted_ = false;  // the source has nothing more to give
    bool atEnd_ = false;
    int error_ = 0;
};
