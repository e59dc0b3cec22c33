/*
 * Turns option words and their values into rules, then judges a game's tags against them. The
 * apply method finds the word in a table, reads the value into a local and stores it only when it
 * is well formed, so a refused value leaves the rules as they were. Later chooseByTags tries the
 * stored rules and stops at the first that fails. The opening comes last because it may stay
 * undecided: the verdict is then ByPositions, and the marks from markOf let chooseByMark settle
 * it.
 */
#include "book/selection.h"

#include "book/game_date.h"
#include "book/option_text.h"
#include "platform/char_class.h"

namespace {

// The option words, in the order of the manual page.
enum class RuleOption { MinElo, TimeControl, Since, Until, Player, Result, Tag, Eco };

struct RuleOptionName {
    std::string_view word;
    RuleOption option;
    std::string_view expected;  // what a refused value should have been
};

// An empty expected text would read as "accepted" when apply returns it. Player can have one only
// because apply takes any value for a player.
constexpr RuleOptionName RuleOptions[] = {
    {"--min-elo", RuleOption::MinElo, "a rating in digits"},
    {"--time-control", RuleOption::TimeControl,
     "bullet, blitz, rapid, classical or correspondence, separated by commas"},
    {"--since", RuleOption::Since, "a date YYYY, YYYY.MM or YYYY.MM.DD"},
    {"--until", RuleOption::Until, "a date YYYY, YYYY.MM or YYYY.MM.DD"},
    {"--player", RuleOption::Player, ""},
    {"--result", RuleOption::Result, "1-0, 0-1 or 1/2-1/2, separated by commas"},
    {"--tag", RuleOption::Tag, "NAME OP VALUE with OP one of = != < <= > >= ~"},
    {"--eco", RuleOption::Eco, "ECO codes or ranges such as B20-B99,C60, separated by commas"},
};

// The match is exact, so "--eco=B20" is not found. The pointer leads into the constant table and
// stays good for the whole run.
const RuleOptionName* findRuleOption(std::string_view word) {
    for (const RuleOptionName& name : RuleOptions) {
        if (name.word == word) return &name;
    }
    return nullptr;
}

// The place of a text here is its bit in results_, both when apply sets it and when chooseByTags
// tests it. The eight bits of results_ leave room for eight texts.
constexpr std::string_view ResultTexts[] = {"1-0", "0-1", "1/2-1/2"};

// The largest rating read; more digits count as this.
constexpr long HighestRating = 1'000'000'000;

// A rating written in digits only.
std::optional<long> readRating(std::string_view text) {
    const std::optional<std::int64_t> value = readDigits(text, HighestRating);
    if (!value) return std::nullopt;
    return static_cast<long>(*value);
}

// The number of an ECO code at the start of text (a letter A to E in either case, two digits),
// or nothing.
std::optional<int> readEcoCode(std::string_view text) {
    // Only the first three characters are looked at, so longer text that starts with a code is
    // read too. A caller that wants nothing but a code must check the length itself.
    if (text.size() < 3) return std::nullopt;
    const int letter = toUpperAscii(static_cast<unsigned char>(text[0]));
    if (letter < 'A' || letter > 'E' || !isDigit(static_cast<unsigned char>(text[1])) ||
        !isDigit(static_cast<unsigned char>(text[2])))
        return std::nullopt;
    // For example C60 gives 2 * 100 + 6 * 10 + 0 = 260.
    return (letter - 'A') * 100 + (text[1] - '0') * 10 + (text[2] - '0');
}

std::optional<EcoRange> readEcoRange(std::string_view text) {
    const std::size_t dash = text.find('-');
    // Without a dash, find gives npos and substr takes the whole text. A single code thus becomes
    // a range with equal ends: C60 is 260 to 260, while B20-B99 is 120 to 199.
    const std::string_view firstText = trimmed(text.substr(0, dash));
    const std::string_view lastText =
        dash == std::string_view::npos ? firstText : trimmed(text.substr(dash + 1));
    const std::optional<int> first = readEcoCode(firstText);
    const std::optional<int> last = readEcoCode(lastText);
    // The lengths are tested because readEcoCode ignores what follows a code. They refuse "B20x",
    // and also "B20-B30-B40", whose second half is "B30-B40". A range that runs backwards is
    // refused as well.
    if (firstText.size() != 3 || lastText.size() != 3 || !first || !last || *first > *last)
        return std::nullopt;
    return EcoRange{*first, *last};
}

// The date a game was played: its Date tag, or UTCDate where Date is missing, has no known year
// or is no date.
std::optional<DateSpan> gameDate(const PgnTagList& tags) {
    if (const char* date = findTag(&tags, "Date")) {
        if (const std::optional<DateSpan> span = readDate(date)) return span;
    }
    if (const char* date = findTag(&tags, "UTCDate")) return readDate(date);
    return std::nullopt;
}

// The whole value must match, case included; a missing tag equals nothing, not even an empty text.
bool equalsTag(const PgnTagList& tags, const char* name, std::string_view wanted) {
    const char* value = findTag(&tags, name);
    return value != nullptr && wanted == value;
}

}  // namespace

bool Selection::isOption(std::string_view word) { return findRuleOption(word) != nullptr; }

// The value must not be null, as a string_view is made from it. When an option is given again,
// players and tag rules add up, while for the others the last accepted value replaces the earlier
// one.
std::string_view Selection::apply(std::string_view option, const char* value) {
    const RuleOptionName* name = findRuleOption(option);
    if (name == nullptr) return "no such option";
    const std::string_view text(value);
    bool accepted = true;
    switch (name->option) {
        case RuleOption::MinElo: {
            const std::optional<long> rating = readRating(trimmed(text));
            accepted = rating.has_value();
            if (accepted) minElo_ = *rating;
            break;
        }
        case RuleOption::TimeControl: {
            const std::optional<TimeClassSet> classes = readTimeClasses(text);
            accepted = classes.has_value();
            if (accepted) timeClasses_ = *classes;
            break;
        }
        case RuleOption::Since:
        case RuleOption::Until: {
            const std::optional<DateSpan> span = readKnownDate(trimmed(text));
            accepted = span.has_value();
            if (!accepted) break;
            // Since keeps the start of the span and until keeps its end, so a value that covers a
            // longer period is counted whole at either limit.
            if (name->option == RuleOption::Since) {
                since_ = span->first;
            } else {
                until_ = span->last;
            }
            break;
        }
        case RuleOption::Player:
            players_.emplace_back(text);
            break;
        case RuleOption::Result: {
            // Gathered in a local, so that a bad item after good ones leaves results_ alone.
            // "1-0,0-1" sets bits 0 and 1, which makes 3.
            std::uint8_t results = 0;
            accepted = forEachItem(text, [&results](std::string_view item) {
                for (std::size_t r = 0; r < std::size(ResultTexts); ++r) {
                    if (item == ResultTexts[r]) {
                        results |= static_cast<std::uint8_t>(1u << r);
                        return true;
                    }
                }
                return false;
            });
            if (accepted) results_ = results;
            break;
        }
        case RuleOption::Tag: {
            std::optional<TagRule> rule = readTagRule(text);
            accepted = rule.has_value();
            if (accepted) tagRules_.push_back(std::move(*rule));
            break;
        }
        case RuleOption::Eco: {
            std::vector<EcoRange> ranges;
            accepted = forEachItem(text, [&ranges](std::string_view item) {
                const std::optional<EcoRange> range = readEcoRange(item);
                if (range) ranges.push_back(*range);
                return range.has_value();
            });
            if (accepted) ecoRanges_ = std::move(ranges);
            break;
        }
    }
    return accepted ? std::string_view() : name->expected;
}

// The optional rules are tested for presence, not value: a minimum rating of 0 is still a rule,
// and refuses games without readable ratings.
bool Selection::hasRules() const {
    return minElo_ || timeClasses_ != 0 || since_ || until_ || !players_.empty() || results_ != 0 ||
           !tagRules_.empty() || !ecoRanges_.empty();
}

// Different rules are joined by "and"; the values within the player, result, time control or ECO
// rule are joined by "or".
TagVerdict Selection::chooseByTags(const PgnTagList& tags) const {
    if (minElo_) {
        for (const char* name : {"WhiteElo", "BlackElo"}) {
            const char* value = findTag(&tags, name);
            // Both players must reach the minimum. A missing rating, or one not in digits such as
            // "?", counts as too low.
            const std::optional<long> rating = value ? readRating(value) : std::nullopt;
            if (!rating || *rating < *minElo_) return TagVerdict::NotChosen;
        }
    }
    if (timeClasses_ != 0) {
        const char* value = findTag(&tags, "TimeControl");
        const std::optional<TimeClass> timeClass = value ? timeClassOf(value) : std::nullopt;
        if (!timeClass || (timeClasses_ & classBit(*timeClass)) == 0) return TagVerdict::NotChosen;
    }
    if (since_ || until_) {
        const std::optional<DateSpan> span = gameDate(tags);
        // The game's whole span must lie within the limits. One that begins before since_ is left
        // out even if it ends after it, and so is a game without a usable date.
        if (!span || (since_ && span->first < *since_) || (until_ && span->last > *until_))
            return TagVerdict::NotChosen;
    }
    if (!players_.empty()) {
        bool found = false;
        for (const std::string& player : players_)
            found = found || equalsTag(tags, "White", player) || equalsTag(tags, "Black", player);
        if (!found) return TagVerdict::NotChosen;
    }
    if (results_ != 0) {
        bool found = false;
        for (std::size_t r = 0; r < std::size(ResultTexts); ++r)
            found =
                found || ((results_ >> r & 1) != 0 && equalsTag(tags, "Result", ResultTexts[r]));
        if (!found) return TagVerdict::NotChosen;
    }
    for (const TagRule& rule : tagRules_) {
        if (!passes(rule, tags)) return TagVerdict::NotChosen;
    }
    if (!ecoRanges_.empty()) {
        const char* eco = findTag(&tags, "ECO");
        const std::optional<int> code = eco ? readEcoCode(eco) : std::nullopt;
        // Every other rule has passed by now, so the opening alone is left for chooseByMark to
        // decide.
        if (!code) return TagVerdict::ByPositions;
        if (!inEcoRanges(*code)) return TagVerdict::NotChosen;
    }
    return TagVerdict::Chosen;
}

// Marks run from 1 for A00 to 500 for E99. Without a table every mark is 0, and chooseByMark then
// refuses the game.
std::uint32_t Selection::markOf(std::uint64_t hashCode) const {
    if (ecoTable_ == nullptr) return 0;
    const EcoEntry* entry = ecoTable_->find(hashCode);
    if (entry == nullptr) return 0;
    const std::optional<int> code = readEcoCode(entry->code());
    // A code's mark is its number plus one, so that no code is 0.
    return code ? static_cast<std::uint32_t>(*code + 1) : 0;
}

// Takes off the one that markOf added: mark 261 is number 260, C60. The test for 0 comes first, as
// 0 stands for no code.
bool Selection::chooseByMark(std::uint32_t lastMark) const {
    return lastMark != 0 && inEcoRanges(static_cast<int>(lastMark) - 1);
}

// Ranges may overlap and come in any order. An empty list holds no code, so chooseByTags asks only
// when there are ranges.
bool Selection::inEcoRanges(int code) const {
    for (const EcoRange& range : ecoRanges_) {
        if (code >= range.first && code <= range.last) return true;
    }
    return false;
}
