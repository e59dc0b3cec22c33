#pragma once

#include <cstddef>
#include <cstdio>

// Writes one line, the concatenation of `head` and `text` followed by a line feed, and flushes it:
// the whole line has reached the stream's file (or, for a stream without a descriptor, has been
// flushed) when the call returns. A stream with a descriptor gets the line with one write to that
// descriptor, without going through its buffer. False when the stream refused the bytes (errno says
// why).
bool writeLine(FILE* out, const char* head, std::size_t headLength, const char* text,
               std::size_t textLength);

// The same for one text of known length.
inline bool writeLine(FILE* out, const char* text, std::size_t length) {
    return writeLine(out, "", 0, text, length);
}

// The same for zero-terminated texts.
bool writeLine(FILE* out, const char* text);
bool writeLine(FILE* out, const char* head, const char* text);
