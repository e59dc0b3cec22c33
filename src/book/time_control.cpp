#include "book/time_control.h"

#include "book/option_text.h"
#include "platform/char_class.h"

namespace {

// The time for the first 40 moves that ends each class but the last; below the first is bullet.
constexpr double ClassEnds[] = {180, 480, 1500};
// The moves the base and increment are reckoned over.
constexpr double ReckonedMoves = 40;
// A period per move of this many seconds or more is correspondence.
constexpr double CorrespondencePerMove = 86400;

constexpr std::string_view ClassNames[] = {"bullet", "blitz", "rapid", "classical",
                                           "correspondence"};

// Reads the digits at the start of text into value (held below 10^15, far beyond any clock),
// taking them off; false when there are none.
bool takeNumber(std::string_view& text, double& value) {
    std::size_t n = 0;
    value = 0;
    while (n < text.size() && isDigit(static_cast<unsigned char>(text[n]))) {
        if (value < 1e15) value = value * 10 + (text[n] - '0');
        ++n;
    }
    text.remove_prefix(n);
    return n > 0;
}

bool takeChar(std::string_view& text, char c) {
    if (text.empty() || text.front() != c) return false;
    text.remove_prefix(1);
    return true;
}

}  // namespace

std::optional<TimeClass> timeClassOf(std::string_view timeControl) {
    std::string_view text = trimmed(timeControl);
    if (text == "-") return TimeClass::Correspondence;
    // Only the first period counts: it covers the moves a book is made of.
    text = text.substr(0, text.find(':'));
    double moves = ReckonedMoves;
    double seconds = 0;
    double increment = 0;
    takeChar(text, '*');  // a sandglass counts as its base time
    if (!takeNumber(text, seconds)) return std::nullopt;
    if (takeChar(text, '/')) {
        moves = seconds;
        if (moves == 0 || !takeNumber(text, seconds)) return std::nullopt;
        if (seconds / moves >= CorrespondencePerMove) return TimeClass::Correspondence;
    }
    if (takeChar(text, '+') && !takeNumber(text, increment)) return std::nullopt;
    if (!text.empty()) return std::nullopt;
    const double reckoned = seconds * ReckonedMoves / moves + ReckonedMoves * increment;
    int c = 0;
    while (c < 3 && reckoned >= ClassEnds[c]) ++c;
    return static_cast<TimeClass>(c);
}

std::optional<TimeClassSet> readTimeClasses(std::string_view list) {
    TimeClassSet set = 0;
    const bool known = forEachItem(list, [&set](std::string_view name) {
        for (unsigned c = 0; c < std::size(ClassNames); ++c) {
            if (ClassNames[c] == name) {
                set |= classBit(static_cast<TimeClass>(c));
                return true;
            }
        }
        return false;
    });
    if (!known) return std::nullopt;
    return set;
}
