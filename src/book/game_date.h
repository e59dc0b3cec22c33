#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// DateSpan: the days a date may stand for, first and last, each as the number yyyymmdd. A date
// with unknown parts ("2019.??.??") stands for every day they may be.
struct DateSpan {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
};

// The span of a date written YYYY.MM.DD, YYYY.MM or YYYY (also with "-" between the parts) where
// any part may be question marks; nothing for text that is no such date or whose year is
// unknown. A part that is no day of the calendar (month 13, 30 February) makes no date.
std::optional<DateSpan> readDate(std::string_view text);

// The same for a date that must be known in every part it has, as a date asked for is.
std::optional<DateSpan> readKnownDate(std::string_view text);
