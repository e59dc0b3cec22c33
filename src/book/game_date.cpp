#include "book/game_date.h"

#include "platform/char_class.h"

namespace {

constexpr int LastMonth = 12;

constexpr bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

constexpr int daysIn(int year, int month) {
    constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : Days[month - 1];
}

// A part of `width` characters at the start of text, taken off: its value, 0 when it is all
// question marks, -1 when it is neither digits nor question marks.
int takePart(std::string_view& text, std::size_t width) {
    if (text.size() < width) return -1;
    int value = 0;
    bool digits = true;
    bool marks = true;
    for (std::size_t i = 0; i < width; ++i) {
        const char c = text[i];
        digits = digits && isDigit(static_cast<unsigned char>(c));
        marks = marks && c == '?';
        value = value * 10 + (c - '0');
    }
    text.remove_prefix(width);
    return digits ? value : marks ? 0 : -1;
}

// Takes the separator before the next part; false at the end of the text.
bool takeSeparator(std::string_view& text) {
    if (text.empty() || (text.front() != '.' && text.front() != '-')) return false;
    text.remove_prefix(1);
    return true;
}

constexpr std::uint32_t dayNumber(int year, int month, int day) {
    return static_cast<std::uint32_t>(year * 10000 + month * 100 + day);
}

std::optional<DateSpan> readDateParts(std::string_view text, bool mustBeKnown) {
    const int year = takePart(text, 4);
    int month = 0;
    int day = 0;
    bool hasMonth = false;
    bool hasDay = false;
    if (takeSeparator(text)) {
        hasMonth = true;
        month = takePart(text, 2);
        if (takeSeparator(text)) {
            hasDay = true;
            day = takePart(text, 2);
        }
    }
    if (!text.empty() || year <= 0 || month < 0 || day < 0 || month > LastMonth)
        return std::nullopt;
    if (mustBeKnown && ((hasMonth && month == 0) || (hasDay && day == 0))) return std::nullopt;
    // With the month unknown the day is checked against the longest month.
    if (day > (month == 0 ? 31 : daysIn(year, month))) return std::nullopt;
    const int firstMonth = month == 0 ? 1 : month;
    const int lastMonth = month == 0 ? LastMonth : month;
    return DateSpan{dayNumber(year, firstMonth, day == 0 ? 1 : day),
                    dayNumber(year, lastMonth, day == 0 ? daysIn(year, lastMonth) : day)};
}

}  // namespace

std::optional<DateSpan> readDate(std::string_view text) { return readDateParts(text, false); }

std::optional<DateSpan> readKnownDate(std::string_view text) { return readDateParts(text, true); }
