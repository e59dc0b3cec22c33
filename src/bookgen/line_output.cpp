#include "bookgen/line_output.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <stdio_ext.h>
#include <unistd.h>

namespace {

// Through the stream's buffer, for streams that have no descriptor (memory streams).
bool writeBuffered(FILE* out, const char* head, std::size_t headLength, const char* text,
                   std::size_t textLength) {
    if (std::fwrite(head, 1, headLength, out) != headLength) return false;
    if (std::fwrite(text, 1, textLength, out) != textLength) return false;
    if (std::fputc('\n', out) == EOF) return false;
    return std::fflush(out) == 0;
}

}  // namespace

bool writeLine(FILE* out, const char* head, std::size_t headLength, const char* text,
               std::size_t textLength) {
    const int fd = ::fileno(out);
    if (fd < 0) return writeBuffered(out, head, headLength, text, textLength);
    // Whatever was written through the stream goes first, so that the order holds.
    if (__fpending(out) != 0 && std::fflush(out) != 0) return false;

    // The line is put together and handed over with one write, which the kernel takes more
    // cheaply than a gathered write of its pieces; only an unusually long line needs the heap.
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
    const char* rest = line;
    std::size_t left = length;
    while (left > 0) {
        const ssize_t written = ::write(fd, rest, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A short write (a full pipe, a signal) goes on with the bytes not yet taken.
        rest += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

bool writeLine(FILE* out, const char* text) { return writeLine(out, text, std::strlen(text)); }

bool writeLine(FILE* out, const char* head, const char* text) {
    return writeLine(out, head, std::strlen(head), text, std::strlen(text));
}
