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

// Reads from fd until its first bytes tell what it holds or it ends, waiting for a pipe's bytes
// however they come. Any 100 bytes may begin a tar; plain text tells itself between bytes 101
// and 108, where a tar holds its mode (see judgeStart), or at the latest at byte 262.
InputStart readInputStart(int fd);

// What the first bytes of an input tell: plain text, the packed format they begin (a gzip,
// bzip2, xz or zstd stream, a zip or a tar archive), or not yet anything (more bytes would tell;
// bytes that end there are plain text).
enum class InputFormat { Plain, Undecided, Gzip, Bzip2, Xz, Zstd, Zip, Tar };

InputFormat judgeStart(const unsigned char* bytes, std::size_t size);
inline InputFormat formatOf(const InputStart& start) { return judgeStart(start.bytes, start.size); }

// The format's name, as messages give it ("gzip", "tar"); "text" for plain text.
constexpr const char* formatName(InputFormat format) {
    constexpr const char* Names[] = {"text", "text", "gzip", "bzip2", "xz", "zstd", "zip", "tar"};
    return Names[static_cast<int>(format)];
}

// Whether the format is a packed one: the input is then read through a decompressor.
constexpr bool isPacked(InputFormat format) {
    return format != InputFormat::Plain && format != InputFormat::Undecided;
}
inline bool isPacked(const InputStart& start) { return isPacked(formatOf(start)); }
