#include "input/input_start.h"

#include <cerrno>
#include <string_view>

#include "input/descriptor_read.h"

namespace {

using namespace std::literals;

// Signature: the bytes a format begins with, at an offset; a '#' at `digitAt` stands for the
// digits 1 to 9.
struct Signature {
    InputFormat format;
    std::size_t offset;
    std::string_view bytes;
    std::size_t digitAt = std::string_view::npos;
};

// The same tests as the decompressor's own, so that what is judged packed is what it reads.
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
    {InputFormat::Tar, 257, "ustar"sv},            // POSIX and GNU
};

}  // namespace

InputFormat judgeStart(const unsigned char* bytes, std::size_t size) {
    bool undecided = false;
    for (const Signature& signature : Signatures) {
        const std::size_t end = signature.offset + signature.bytes.size();
        const std::size_t seen = size < end ? size : end;
        bool matches = true;
        for (std::size_t i = signature.offset; i < seen && matches; ++i) {
            const unsigned char c = bytes[i];
            const std::size_t at = i - signature.offset;
            matches = at == signature.digitAt
                          ? c >= '1' && c <= '9'
                          : c == static_cast<unsigned char>(signature.bytes[at]);
        }
        if (!matches) continue;
        if (seen == end) return signature.format;
        undecided = true;
    }
    return undecided ? InputFormat::Undecided : InputFormat::Plain;
}

InputStart readInputStart(int fd, bool waitsForData) {
    InputStart start;
    while (start.size < InputStart::Capacity &&
           (start.size == 0 || formatOf(start) == InputFormat::Undecided)) {
        if (waitsForData && start.size > 0 && !waitForBytes(fd, HandOnDelay)) break;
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
