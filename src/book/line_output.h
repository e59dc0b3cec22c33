#pragma once

#include <cstddef>
#include <cstdio>

// Output: where a writer's lines go: a descriptor, written directly, or, for a stream without one
// (a memory stream), the stream itself.
struct Output {
    FILE* stream;
    int fd;  // -1 for a stream without a descriptor
};

// The output of a stream, whose buffer is flushed first so that what it holds comes before what is
// written to its descriptor afterwards. For a writer that writes nothing else through the stream.
Output outputOf(FILE* stream);

// writeText and writeLine (below) on an output, without the stream's lock and buffer check of
// every call.
bool writeText(const Output& out, const char* text, std::size_t length);
bool writeLine(const Output& out, const char* head, std::size_t headLength, const char* text,
               std::size_t textLength);

// Writes `length` bytes of text and flushes them: they have all reached the stream's file (or, for
// a stream without a descriptor, have been flushed) when the call returns. A stream with a
// descriptor gets them with as few writes to that descriptor as it takes, after whatever its own
// buffer held. False when the stream refused the bytes (errno says why).
bool writeText(FILE* out, const char* text, std::size_t length);

// Writes one line, the concatenation of `head` and `text` followed by a line feed, in the same way
// with one write.
bool writeLine(FILE* out, const char* head, std::size_t headLength, const char* text,
               std::size_t textLength);

// The same for one text of known length.
inline bool writeLine(FILE* out, const char* text, std::size_t length) {
    return writeLine(out, "", 0, text, length);
}

// The same for zero-terminated texts.
bool writeLine(FILE* out, const char* text);
bool writeLine(FILE* out, const char* head, const char* text);
