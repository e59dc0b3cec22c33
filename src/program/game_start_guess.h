#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

// The first place in `bytes` (a piece of the input whose first byte stands at `offset`) where a
// game seems to start: a "[" that opens a line after a line that does not open with "[" (the first
// tag of a section). What stands before the piece is not known, so the line it begins with counts
// only as a part: a guess needs the whole line before it, which starts after a line end of the
// piece. A guess that is wrong costs the parallel reading time, never output.
std::optional<std::uint64_t> guessGameStart(const unsigned char* bytes, std::size_t size,
                                            std::uint64_t offset);
