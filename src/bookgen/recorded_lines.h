#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// The stream a recorded line goes to.
enum class LineStream : unsigned char { Out, Err };

// RecordedLines: lines made ahead of the time they may be written, in order, each with its stream:
// per line the stream, the length (4 bytes) and the text, without its line end. Cleared, it keeps
// its storage.
class RecordedLines {
  public:
    void clear() { bytes.clear(); }
    std::size_t capacity() const { return bytes.capacity(); }
    void release() { std::vector<char>().swap(bytes); }

    // Records the line made of head and text.
    void add(LineStream stream, const char* head, std::size_t headLength, const char* text,
             std::size_t textLength) {
        const std::uint32_t length = static_cast<std::uint32_t>(headLength + textLength);
        const std::size_t at = bytes.size();
        bytes.resize(at + 1 + sizeof length + length);
        char* p = bytes.data() + at;
        *p++ = static_cast<char>(stream);
        std::memcpy(p, &length, sizeof length);
        p += sizeof length;
        if (headLength != 0) std::memcpy(p, head, headLength);
        if (textLength != 0) std::memcpy(p + headLength, text, textLength);
    }

    // Hands the lines in order to f(LineStream, const char* text, std::size_t length), which
    // answers false to stop. False when f stopped.
    template <class F>
    bool each(F f) const {
        const char* p = bytes.data();
        const char* const end = p + bytes.size();
        while (p != end) {
            const auto stream = static_cast<LineStream>(*p++);
            std::uint32_t length;
            std::memcpy(&length, p, sizeof length);
            p += sizeof length;
            if (!f(stream, p, static_cast<std::size_t>(length))) return false;
            p += length;
        }
        return true;
    }

  private:
    std::vector<char> bytes;
};
