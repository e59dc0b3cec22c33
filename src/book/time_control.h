#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// TimeClass: the kind of game a TimeControl tag describes, by the time a player has for the first
// 40 moves.
enum class TimeClass : unsigned char { Bullet, Blitz, Rapid, Classical, Correspondence };

// A set of time classes, one bit per class.
using TimeClassSet = std::uint8_t;

constexpr TimeClassSet classBit(TimeClass c) {
    return static_cast<TimeClassSet>(1u << static_cast<unsigned>(c));
}

// The class of a TimeControl value, from its first period: "-" and a period of a day or more per
// move ("1/86400") are correspondence; otherwise the base seconds plus 40 times the increment
// ("300+2", "*180"; "M/S" gives S for every M moves, so 40 x S / M) is bullet below 180, blitz
// below 480, rapid below 1500 and classical from there on. Nothing for "?", an empty value and a
// value that is none of these forms.
std::optional<TimeClass> timeClassOf(std::string_view timeControl);

// The classes of a comma list of their names ("blitz,rapid"); nothing when a name is unknown.
std::optional<TimeClassSet> readTimeClasses(std::string_view list);
