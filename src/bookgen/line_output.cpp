#include "bookgen/line_output.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <stdio_ext.h>
#include <unistd.h>

bool writeText(FILE* out, const char* text, std::size_t length) {
    const int fd = ::fileno(out);
    if (fd < 0) {
        // A stream without a descriptor (a memory stream) takes the bytes through its buffer.
        return std::fwrite(text, 1, length, out) == length && std::fflush(out) == 0;
    }
    // Whatever was written through the stream goes first, so that the order holds.
    if (__fpending(out) != 0 && std::fflush(out) != 0) return false;
    while (length > 0) {
        const ssize_t written = ::write(fd, text, length);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A short write (a full pipe, a signal) goes on with the bytes not yet taken.
        text += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

bool writeLine(FILE* out, const char* head, std::size_t headLength, const char* text,
               std::size_t textLength) {
    // The line is put together and handed over with one write; only an unusually long line
    // needs the heap.
    char small[512];
    std::string large;
    const std::size_t length = headLength + textLength + 1;
    char* line = small;
    if (length > sizeof small) {
        large.resize(length);
        line = large.data();
    }
    std::memcpy(line, head, headLength);
    std::memcpy(line + headLength, text, textLength);
    line[length - 1] = '\n';
    return writeText(out, line, length);
}

bool writeLine(FILE* out, const char* text) { return writeLine(out, text, std::strlen(text)); }

bool writeLine(FILE* out, const char* head, const char* text) {
    return writeLine(out, head, std::strlen(head), text, std::strlen(text));
}
