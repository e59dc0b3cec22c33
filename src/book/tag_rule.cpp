/*
 * Reads a rule of the form NAME OP VALUE and tests it on a game's tags. The reader cuts the name,
 * the operator and the value off the front of the text in turn, and notes the value's number if it
 * is one. The test compares as numbers when both sides are decimal numbers, and otherwise as text.
 */
#include "book/tag_rule.h"

#include <cstdlib>

#include "book/option_text.h"
#include "platform/char_class.h"

namespace {

struct OperatorText {
    std::string_view text;
    TagOperator op;
};

// Two-character operators first, so that "<=" is not read as "<".
constexpr OperatorText Operators[] = {
    {"!=", TagOperator::NotEqual},
    {"<=", TagOperator::LessOrEqual},
    {">=", TagOperator::GreaterOrEqual},
    {"=", TagOperator::Equal},
    {"<", TagOperator::Less},
    {">", TagOperator::Greater},
    {"~", TagOperator::Contains},
};

// These characters end a name, so "WhiteElo>=2400" needs no blanks around its operator.
bool isOperatorChar(char c) { return c == '=' || c == '!' || c == '<' || c == '>' || c == '~'; }

bool isBlank(char c) { return isWhiteSpace(static_cast<unsigned char>(c)); }

void skipBlanks(std::string_view& text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
}

// The order of two values: negative, 0 or positive.
int compareValues(const char* tagValue, const TagRule& rule) {
    // As numbers 900 is less than 2400, though as text "900" comes after "2400". If either side is
    // no number, the text order decides.
    if (rule.number && isDecimalNumber(tagValue)) {
        const double a = std::strtod(tagValue, nullptr);
        const double b = *rule.number;
        return a < b ? -1 : a > b ? 1 : 0;
    }
    const std::string_view a(tagValue);
    return a.compare(rule.value);
}

}  // namespace

// Stricter than strtod, which also takes exponents, hexadecimal and "inf": here "-1.5" passes, but
// ".5", "5." and "1e3" do not.
bool isDecimalNumber(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t digitsFrom = i;
    while (i < text.size() && isDigit(static_cast<unsigned char>(text[i]))) ++i;
    if (i == digitsFrom) return false;
    if (i < text.size() && text[i] == '.') {
        const std::size_t fractionFrom = ++i;
        while (i < text.size() && isDigit(static_cast<unsigned char>(text[i]))) ++i;
        if (i == fractionFrom) return false;
    }
    return i == text.size();
}

std::optional<TagRule> readTagRule(std::string_view text) {
    TagRule rule;
    skipBlanks(text);
    std::size_t n = 0;
    while (n < text.size() && !isBlank(text[n]) && !isOperatorChar(text[n])) ++n;
    if (n == 0) return std::nullopt;
    rule.name = text.substr(0, n);
    text.remove_prefix(n);
    skipBlanks(text);
    const OperatorText* found = nullptr;
    for (const OperatorText& candidate : Operators) {
        if (text.starts_with(candidate.text)) {
            found = &candidate;
            break;
        }
    }
    if (found == nullptr) return std::nullopt;
    rule.op = found->op;
    text.remove_prefix(found->text.size());
    text = trimmed(text);
    // Quotes let a value keep blanks at its ends. The size test stops a lone quote from serving as
    // both.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    rule.value = text;
    // Done after the quotes are gone, so a quoted "2400" still compares as a number.
    if (isDecimalNumber(rule.value)) rule.number = std::strtod(rule.value.c_str(), nullptr);
    return rule;
}

bool passes(const TagRule& rule, const PgnTagList& tags) {
    const char* value = findTag(&tags, rule.name.c_str());
    // A game without the tag fails whatever the operator, NotEqual included.
    if (value == nullptr) return false;
    if (rule.op == TagOperator::Contains)
        return std::string_view(value).find(rule.value) != std::string_view::npos;
    const int order = compareValues(value, rule);
    switch (rule.op) {
        case TagOperator::Equal:
            return order == 0;
        case TagOperator::NotEqual:
            return order != 0;
        case TagOperator::Less:
            return order < 0;
        case TagOperator::LessOrEqual:
            return order <= 0;
        case TagOperator::Greater:
            return order > 0;
        case TagOperator::GreaterOrEqual:
            return order >= 0;
        // Answered before the switch.
        case TagOperator::Contains:
            break;
    }
    return false;
}
