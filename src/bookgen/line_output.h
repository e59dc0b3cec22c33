#pragma once

#include <cstddef>
#include <cstdio>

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
