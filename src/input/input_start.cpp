#include "input/input_start.h"

#include <cerrno>
#include <string_view>

#include "input/descriptor_read.h"

namespace {

using namespace std::literals;

// Signature: the bytes a format begins with, at an offset; a '#' at `digitAt` stands for the
// digits 1 to 9. A field, when there is one, is a run of bytes each of which must be one of
// `fieldBytes`.
struct Signature {
    InputFormat format;
    std::size_t offset;
    std::string_view bytes;
    std::size_t digitAt = std::string_view::npos;
    std::size_t fieldAt = 0;
    std::size_t fieldSize = 0;
    std::string_view fieldBytes = {};
};

// A tar header's mode: octal digits, ended by a blank or a NUL. It stands at byte 100, well
// before the "ustar" at 257, so that plain text is told from a tar by its first 108 bytes (but
// for text with octal digits there), and a slow pipe's first line is not held back for the 262
// bytes "ustar" needs.
constexpr std::size_t TarModeAt = 100;
constexpr std::size_t TarModeSize = 8;
constexpr std::string_view TarModeBytes = "01234567 \0"sv;

// The same tests as the decompressor's own, so that what is judged packed is what it reads (for a
// tar, its mode too, which libarchive reads as a number).
constexpr Signature Signatures[] = {
    {InputFormat::Gzip, 0, "\x1f\x8b\x08"sv},                      // deflated
    {InputFormat::Bzip2, 0, "BZh#\x31\x41\x59\x26\x53\x59"sv, 3},  // block size, then a block
    {InputFormat::Bzip2, 0, "BZh#\x17\x72\x45\x38\x50\x90"sv, 3},  // bzip2 of nothing
    {InputFormat::Xz, 0,
     "\xfd"
     "7zXZ\0"sv},
    {InputFormat::Zstd, 0, "\x28\xb5\x2f\xfd"sv},  // a frame
    {InputFormat::Zip, 0, "PK\x03\x04"sv},         // the first member
    {InputFormat::Zip, 0, "PK\x05\x06"sv},         // a zip without members
    {InputFormat::Tar, 257, "ustar"sv, std::string_view::npos, TarModeAt, TarModeSize,
     TarModeBytes},  // POSIX and GNU
};

// Whether the bytes seen so far agree with the signature, and whether they are all it needs.
struct Match {
    bool agrees = true;
    bool whole = false;
};

Match matchOf(const Signature& signature, const unsigned char* bytes, std::size_t size) {
    Match match;
    const std::size_t end = signature.offset + signature.bytes.size();
    for (std::size_t i = signature.offset; i < end && i < size && match.agrees; ++i) {
        const unsigned char c = bytes[i];
        const std::size_t at = i - signature.offset;
        match.agrees = at == signature.digitAt
                           ? c >= '1' && c <= '9'
                           : c == static_cast<unsigned char>(signature.bytes[at]);
    }
    const std::size_t fieldEnd = signature.fieldAt + signature.fieldSize;
    for (std::size_t i = signature.fieldAt; i < fieldEnd && i < size && match.agrees; ++i)
        match.agrees =
            signature.fieldBytes.find(static_cast<char>(bytes[i])) != std::string_view::npos;
    match.whole = match.agrees && size >= end && size >= fieldEnd;
    return match;
}

}  // namespace

InputFormat judgeStart(const unsigned char* bytes, std::size_t size) {
    bool undecided = false;
    for (const Signature& signature : Signatures) {
        const Match match = matchOf(signature, bytes, size);
        if (match.whole) return signature.format;
        undecided = undecided || match.agrees;
    }
    return undecided ? InputFormat::Undecided : InputFormat::Plain;
}

InputStart readInputStart(int fd) {
    InputStart start;
    // However the bytes come (a pipe may give one at a time, with pauses), the format is chosen
    // only on bytes enough to tell it, or on all there are.
    while (start.size < InputStart::Capacity &&
           (start.size == 0 || formatOf(start) == InputFormat::Undecided)) {
        const ssize_t n = readSome(fd, start.bytes + start.size, InputStart::Capacity - start.size);
        if (n <= 0) {
            start.ended = true;
            start.error = n < 0 ? errno : 0;
            break;
        }
        start.size += static_cast<std::size_t>(n);
    }
    return start;
}
