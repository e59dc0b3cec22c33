#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/char_class.h"

// The text without the white space at its ends.
inline std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isWhiteSpace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && isWhiteSpace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// A number written in digits only (at least one); one of `highest` or more reads as `highest`.
inline std::optional<std::int64_t> readDigits(std::string_view text, std::int64_t highest) {
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text) {
        if (!isDigit(static_cast<unsigned char>(c))) return std::nullopt;
        if (value < highest) value = value * 10 + (c - '0');
    }
    return std::min(value, highest);
}

// Calls take(item) for each item of a comma list, the white space around it dropped; false as
// soon as a call is.
template <class Take>
bool forEachItem(std::string_view list, Take take) {
    for (;;) {
        const std::size_t comma = list.find(',');
        if (!take(trimmed(list.substr(0, comma)))) return false;
        if (comma == std::string_view::npos) return true;
        list.remove_prefix(comma + 1);
    }
}
