#pragma once

#include <cstddef>

// InputStart: the first bytes of an input, read to tell a compressed file or an archive from
// plain text, and how the reading of them ended. The readers take these bytes first and then go
// on with the descriptor, so nothing is lost, on a pipe too.
struct InputStart {
    static constexpr std::size_t Capacity = 4096;

    unsigned char bytes[Capacity];
    std::size_t size = 0;
    bool ended = false;  // the input ended within these bytes: cleanly, or with errno `error`
    int error = 0;
};

// Reads from fd until its first bytes tell what it holds, it ends, or Capacity bytes have come.
// An input that `waitsForData` (a pipe, a terminal) and stays silent for a moment before it has
// told is judged on the bytes that came, so a slow producer's first game is not held back.
InputStart readInputStart(int fd, bool waitsForData);

// What the first bytes of an input tell: plain text, the packed format they begin (a gzip,
// bzip2, xz or zstd stream, a zip or a tar archive), or not yet anything (more bytes would tell).
enum class InputFormat { Plain, Undecided, Gzip, Bzip2, Xz, Zstd, Zip, Tar };

InputFormat judgeStart(const unsigned char* bytes, std::size_t size);
inline InputFormat formatOf(const InputStart& start) { return judgeStart(start.bytes, start.size); }

// Whether the format is a packed one: the input is then read through a decompressor.
constexpr bool isPacked(InputFormat format) {
    return format != InputFormat::Plain && format != InputFormat::Undecided;
}
inline bool isPacked(const InputStart& start) { return isPacked(formatOf(start)); }
