#pragma once

#include <cstddef>
#include <string_view>

#include "platform/char_class.h"

// The standard annotations of PGN move text that have no token of their own: a numeric glyph is a
// "$" directly followed by a digit (its digits are read as a move number, as ever); a move suffix
// is a run of "!" and "?" written as one of the six forms below.

constexpr std::string_view MoveSuffixes[] = {"!", "?", "!!", "??", "!?", "?!"};
// The longest of them: a longer run is none.
constexpr std::size_t LongestMoveSuffix = 2;

constexpr bool isSuffixMark(int c) { return c == '!' || c == '?'; }

// Whether a run of "!" and "?" is one of the six suffixes.
constexpr bool isMoveSuffix(std::string_view run) {
    for (std::string_view suffix : MoveSuffixes) {
        if (run == suffix) return true;
    }
    return false;
}

// Whether a "$" followed by `next` (a character, or the end marker) opens a numeric glyph.
constexpr bool opensNumericGlyph(int next) { return isDigit(next); }
