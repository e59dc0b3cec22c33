/*
 * Scans a piece line by line, remembering whether the line just passed opened with "[", and gives
 * up when no further line end is found.
 */
#include "program/game_start_guess.h"

#include <cstring>

namespace {

const unsigned char* lineEndIn(const unsigned char* from, const unsigned char* end) {
    return static_cast<const unsigned char*>(
        std::memchr(from, '\n', static_cast<std::size_t>(end - from)));
}

}  // namespace

std::optional<std::uint64_t> guessGameStart(const unsigned char* bytes, std::size_t size,
                                            std::uint64_t offset) {
    const unsigned char* const end = bytes + size;
    const unsigned char* lineEnd = lineEndIn(bytes, end);
    if (lineEnd == nullptr) return std::nullopt;
    // From here on, every line is seen from its start.
    for (const unsigned char* line = lineEnd + 1;
         line != end && (lineEnd = lineEndIn(line, end)) != nullptr;) {
        const bool opensTag = line < lineEnd && *line == '[';
        line = lineEnd + 1;
        // With offset 100 and the bytes "x]\n\n[E", the empty line at 3 opens no tag, so the "["
        // at 4 gives 104. The end check keeps a final line feed from causing a read past the
        // piece.
        if (line != end && *line == '[' && !opensTag)
            return offset + static_cast<std::uint64_t>(line - bytes);
    }
    return std::nullopt;
}
