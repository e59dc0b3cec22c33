#include "book/line_output.h"

#include <cstring>
#include <string>

#include <stdio_ext.h>

#include "platform/write_all.h"

namespace {

// The stream's output, after whatever was written through the stream has gone first, so that the
// order holds; false when that write failed.
bool takeOutput(FILE* stream, Output& out) {
    out = {stream, ::fileno(stream)};
    return out.fd < 0 || __fpending(stream) == 0 || std::fflush(stream) == 0;
}

}  // namespace

Output outputOf(FILE* stream) {
    Output out;
    takeOutput(stream, out);
    return out;
}

bool writeText(FILE* stream, const char* text, std::size_t length) {
    Output out;
    return takeOutput(stream, out) && writeText(out, text, length);
}

bool writeText(const Output& out, const char* text, std::size_t length) {
    if (out.fd < 0) {
        // A stream without a descriptor (a memory stream) takes the bytes through its buffer.
        return std::fwrite(text, 1, length, out.stream) == length && std::fflush(out.stream) == 0;
    }
    return writeAll(out.fd, text, length);
}

bool writeLine(FILE* stream, const char* head, std::size_t headLength, const char* text,
               std::size_t textLength) {
    Output out;
    return takeOutput(stream, out) && writeLine(out, head, headLength, text, textLength);
}

bool writeLine(const Output& out, const char* head, std::size_t headLength, const char* text,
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
