#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "pgn/tags.h"

// TagOperator: how a tag's value is compared with a rule's value.
enum class TagOperator : unsigned char {
    Equal,
    NotEqual,
    Less,
    LessOrEqual,
    Greater,
    GreaterOrEqual,
    Contains
};

// TagRule: one condition on a game's tag, "NAME OP VALUE". The first tag of that name is compared:
// as numbers when both values are decimal numbers, else as text, byte by byte; Contains looks for
// the value anywhere in the tag's. A game without the tag does not pass.
struct TagRule {
    std::string name;
    TagOperator op = TagOperator::Equal;
    std::string value;
    // The value read as a number once, when it is a decimal number.
    std::optional<double> number;
};

// The rule a text states: the tag's name, an operator (=, !=, <, <=, >, >=, ~) and the value,
// blanks around each allowed, the value also in double quotes (so that it may be empty or start
// or end with a blank). Nothing when the name or the operator is missing.
std::optional<TagRule> readTagRule(std::string_view text);

// Whether a text is a decimal number: an optional sign, digits, and a fraction after a dot.
bool isDecimalNumber(std::string_view text);

// Whether the game's tags pass the rule.
bool passes(const TagRule& rule, const PgnTagList& tags);
