// The rules that choose games by their tags: the forms the tags come in from servers and old
// collections, the values the options take and refuse, and how the rules combine.
#include "book/selection.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "book/game_date.h"
#include "book/tag_rule.h"
#include "book/time_control.h"
#include "pgn/game_replay.h"

namespace {

using Tags = std::initializer_list<std::pair<const char*, const char*>>;

// Keeps the order and any repeated names of the pairs, as the list is filled by append alone.
PgnTagList tagList(Tags tags) {
    PgnTagList list;
    for (const auto& [name, value] : tags) list.append(name, value);
    return list;
}

// A selection made of option words and their values, each value accepted.
Selection selectionOf(std::initializer_list<std::pair<const char*, const char*>> options) {
    // apply answers with an empty text when it takes a value. Options add up on one selection, so
    // an option may be given more than once.
    Selection selection;
    for (const auto& [option, value] : options)
        EXPECT_EQ(selection.apply(option, value), "") << option << " " << value;
    return selection;
}

// The hash code of the position after these moves from the initial one.
std::uint64_t positionAfter(const std::string& moves) {
    // startReplay has to set up the board before the first move; playMove then advances it. The 0
    // passed as maxPly asks for no move texts, as only the hash code is wanted here.
    Board board;
    ReplayGame game;
    startReplay(board, game);
    std::istringstream words(moves);
    for (std::string san; words >> san;) EXPECT_TRUE(playMove(board, 0, game, san.c_str())) << san;
    return board.hashCode.value();
}

// ByPositions counts as not chosen here, so a selection with --eco must look at the verdict
// itself.
bool chosen(const Selection& selection, Tags tags) {
    return selection.chooseByTags(tagList(tags)) == TagVerdict::Chosen;
}

}  // namespace

// The class follows from base time plus 40 increments, with bounds at 180, 480 and 1500 seconds:
// 900+15 gives 900 + 600 = 1500, Classical. A first period for another number of moves is scaled
// to forty: 20/300 gives 600, Rapid. One move in a day or more is Correspondence, yet 2/86400 is
// not.
TEST(TimeControl, ClassesByTheTimeForFortyMoves) {
    using C = std::optional<TimeClass>;
    const struct {
        const char* value;
        C timeClass;
    } cases[] = {
        {"60+0", TimeClass::Bullet},
        {"120+1", TimeClass::Bullet},  // 120 + 40 x 1
        {"120+2", TimeClass::Blitz},
        {"179", TimeClass::Bullet},
        {"180", TimeClass::Blitz},
        {"300+2", TimeClass::Blitz},
        {"479", TimeClass::Blitz},
        {"480", TimeClass::Rapid},
        {"600+5", TimeClass::Rapid},
        {"900+15", TimeClass::Classical},
        {"1499", TimeClass::Rapid},
        {"1500", TimeClass::Classical},
        {"*180", TimeClass::Blitz},
        {"40/7200:3600", TimeClass::Classical},
        {"20/300", TimeClass::Rapid},
        {"40/5400+30:1800+30", TimeClass::Classical},
        {"-", TimeClass::Correspondence},
        {"1/86400", TimeClass::Correspondence},
        {"1/259200", TimeClass::Correspondence},
        {"2/86400", TimeClass::Classical},
        {" 300+2 ", TimeClass::Blitz},
        {"?", std::nullopt},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"300+", std::nullopt},
        {"0/60", std::nullopt},
        {"300+2x", std::nullopt},
        {"+2", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(timeClassOf(c.value), c.timeClass) << c.value;
}

// The classes come back as one set of bits. A single unknown, empty or capitalized name refuses
// the whole list, so a typing error cannot quietly narrow the choice.
TEST(TimeControl, ReadsAListOfClassNames) {
    EXPECT_EQ(readTimeClasses("blitz,rapid"),
              classBit(TimeClass::Blitz) | classBit(TimeClass::Rapid));
    EXPECT_EQ(readTimeClasses("correspondence"), classBit(TimeClass::Correspondence));
    for (const char* refused : {"", "fast", "blitz,", "Blitz", "blitz,,rapid"})
        EXPECT_EQ(readTimeClasses(refused), std::nullopt) << refused;
}

TEST(GameDate, SpansTheDaysADateMayStandFor) {
    const struct {
        const char* text;
        std::uint32_t first, last;  // 0: no date
    } cases[] = {
        {"2019.05.03", 20190503, 20190503},
        {"2019-05-03", 20190503, 20190503},
        {"2019.??.??", 20190101, 20191231},
        {"2019.02.??", 20190201, 20190228},
        {"2020.02.??", 20200201, 20200229},
        {"2019.??.12", 20190112, 20191212},
        {"2019", 20190101, 20191231},
        {"2019.06", 20190601, 20190630},
        {"????.??.??", 0, 0},
        {"????.05.03", 0, 0},
        {"2019.13.01", 0, 0},
        {"2019.02.30", 0, 0},
        {"2019.5.3", 0, 0},
        {"19.05.03", 0, 0},
        {"", 0, 0},
        {"2019.05.03x", 0, 0},
    };
    for (const auto& c : cases) {
        const std::optional<DateSpan> span = readDate(c.text);
        EXPECT_EQ(span ? span->first : 0, c.first) << c.text;
        EXPECT_EQ(span ? span->last : 0, c.last) << c.text;
    }
    EXPECT_EQ(readKnownDate("2019.??"), std::nullopt);
    EXPECT_NE(readKnownDate("2019.06"), std::nullopt);
}

// Blanks around the name, the operator and the value are dropped; quotes keep those inside them,
// and also allow an empty value to be written out.
TEST(TagRule, ReadsNameOperatorAndValue) {
    const struct {
        const char* text;
        const char* name;
        TagOperator op;
        const char* value;
    } cases[] = {
        {"WhiteElo >= 2000", "WhiteElo", TagOperator::GreaterOrEqual, "2000"},
        {"Event~Titled", "Event", TagOperator::Contains, "Titled"},
        {"  Site != \"\"  ", "Site", TagOperator::NotEqual, ""},
        {"Event = \" Open \"", "Event", TagOperator::Equal, " Open "},
        {"Round<=3", "Round", TagOperator::LessOrEqual, "3"},
        {"Round < 3", "Round", TagOperator::Less, "3"},
        {"Round > 3", "Round", TagOperator::Greater, "3"},
        {"Annotator =", "Annotator", TagOperator::Equal, ""},
    };
    for (const auto& c : cases) {
        const std::optional<TagRule> rule = readTagRule(c.text);
        // ASSERT rather than EXPECT, because the lines below dereference the rule.
        ASSERT_TRUE(rule.has_value()) << c.text;
        EXPECT_EQ(rule->name, c.name) << c.text;
        EXPECT_EQ(rule->op, c.op) << c.text;
        EXPECT_EQ(rule->value, c.value) << c.text;
    }
    // A rule needs a name, then a known operator directly after it; in "Event 3 = 4" the 3 stands
    // between the two.
    for (const char* refused : {"", "Event", "= 3", "Event 3", "Event ! 3", "Event 3 = 4"})
        EXPECT_EQ(readTagRule(refused), std::nullopt) << refused;
}

// The rule's value and the tag's value must both be decimal numbers to compare as such; then "2.0"
// and "+2" equal 2. Otherwise bytes decide, and case matters.
TEST(TagRule, ComparesAsNumbersWhenBothAreNumbersElseAsText) {
    const struct {
        const char* rule;
        const char* value;  // null: no such tag
        bool passes;
    } cases[] = {
        {"Round < 10", "9", true},    // as numbers
        {"Round < 10", "9a", false},  // as text: "9a" after "10"
        {"Round = 2", "2.0", true},
        {"Round = 2", "+2", true},
        {"Round != 2", "2.5", true},
        {"Round >= -1.5", "-1.5", true},
        {"Event < b", "B", true},  // byte by byte: capitals first
        {"Event = open", "Open", false},
        {"Event ~ Open", "Spring Open 2019", true},
        {"Event ~ open", "Spring Open 2019", false},
        {"Event != x", nullptr, false},  // without the tag no rule passes
        {"Event ~ \"\"", "", true},
    };
    for (const auto& c : cases) {
        const TagRule rule = *readTagRule(c.rule);
        // For a null value the list still holds a tag, under another name, so the rule fails for
        // want of its own tag and not because the list is empty.
        const PgnTagList tags =
            c.value ? tagList({{rule.name.c_str(), c.value}}) : tagList({{"Other", "x"}});
        EXPECT_EQ(passes(rule, tags), c.passes) << c.rule << " on " << (c.value ? c.value : "-");
    }
    // An optional sign and digits, with digits on both sides of a point if there is one. A full
    // date has two points, so it compares as text.
    for (const char* number : {"1", "-1", "+0.5", "2019"}) EXPECT_TRUE(isDecimalNumber(number));
    for (const char* text : {"", "+", "1.", ".5", "1e3", "2019.05.03", " 1"})
        EXPECT_FALSE(isDecimalNumber(text)) << text;
}

TEST(Selection, EachRuleOnTheTagsItReads) {
    // Both players must reach the rating; a missing or unreadable one fails the game just as a low
    // one does.
    const Selection elo = selectionOf({{"--min-elo", "2000"}});
    EXPECT_TRUE(chosen(elo, {{"WhiteElo", "2000"}, {"BlackElo", "2450"}}));
    EXPECT_FALSE(chosen(elo, {{"WhiteElo", "1999"}, {"BlackElo", "2450"}}));
    EXPECT_FALSE(chosen(elo, {{"WhiteElo", "2100"}}));
    EXPECT_FALSE(chosen(elo, {{"WhiteElo", "2100"}, {"BlackElo", "?"}}));

    const Selection time = selectionOf({{"--time-control", "blitz,rapid"}});
    EXPECT_TRUE(chosen(time, {{"TimeControl", "300+2"}}));
    // 900 seconds without increment lies between 480 and 1499, so it is Rapid.
    EXPECT_TRUE(chosen(time, {{"TimeControl", "900"}}));
    EXPECT_FALSE(chosen(time, {{"TimeControl", "60+0"}}));
    EXPECT_FALSE(chosen(time, {{"TimeControl", "?"}}));
    EXPECT_FALSE(chosen(time, {}));

    // The game's whole span must lie within the bounds. An --until of a month reaches its last
    // day, so 2021.06.30 is in and 2021.07.01 is out.
    const Selection dates = selectionOf({{"--since", "2018.06.01"}, {"--until", "2021-06"}});
    EXPECT_TRUE(chosen(dates, {{"Date", "2018.06.01"}}));
    EXPECT_TRUE(chosen(dates, {{"Date", "2021.06.30"}}));
    EXPECT_TRUE(chosen(dates, {{"Date", "2019.??.??"}}));
    EXPECT_FALSE(chosen(dates, {{"Date", "2018.??.??"}}));  // may be before June 2018
    EXPECT_FALSE(chosen(dates, {{"Date", "2021.07.01"}}));
    // UTCDate steps in only when Date is missing or gives no span.
    EXPECT_TRUE(chosen(dates, {{"Date", "????.??.??"}, {"UTCDate", "2020.01.01"}}));
    EXPECT_TRUE(chosen(dates, {{"UTCDate", "2020.01.01"}}));
    // A Date with a known year decides even when the rest is open: 2017 is too early, and the
    // later UTCDate is not consulted.
    EXPECT_FALSE(chosen(dates, {{"Date", "2017.??.??"}, {"UTCDate", "2020.01.01"}}));
    EXPECT_FALSE(chosen(dates, {{"Date", "????.??.??"}}));
    EXPECT_FALSE(chosen(dates, {}));

    // Repeated --player options are alternatives, and either colour will do. The name must match
    // whole and in the same case.
    const Selection players = selectionOf({{"--player", "Tal, M."}, {"--player", "Fischer"}});
    EXPECT_TRUE(chosen(players, {{"White", "Tal, M."}, {"Black", "X"}}));
    EXPECT_TRUE(chosen(players, {{"White", "X"}, {"Black", "Fischer"}}));
    EXPECT_FALSE(chosen(players, {{"White", "Fischer, R."}, {"Black", "tal, m."}}));

    // An unfinished game's "*" is not among the listed results, so it is left out like any other.
    const Selection results = selectionOf({{"--result", "1-0,1/2-1/2"}});
    EXPECT_TRUE(chosen(results, {{"Result", "1/2-1/2"}}));
    EXPECT_FALSE(chosen(results, {{"Result", "0-1"}}));
    EXPECT_FALSE(chosen(results, {{"Result", "*"}}));

    // Unlike players, repeated --tag rules must all pass: Round 6 fails the game although its
    // Event fits.
    const Selection tags = selectionOf({{"--tag", "Event ~ Open"}, {"--tag", "Round <= 5"}});
    EXPECT_TRUE(chosen(tags, {{"Event", "Spring Open"}, {"Round", "5"}}));
    EXPECT_FALSE(chosen(tags, {{"Event", "Spring Open"}, {"Round", "6"}}));
}

// A readable ECO tag settles the matter at once. A missing or unreadable one gives ByPositions:
// the tags leave the game open, and its opening is then judged by the mark of a position.
TEST(Selection, TheOpeningFromTheEcoTagOrElseFromThePositions) {
    // Ranges include both ends, and a code may be written in small letters.
    const Selection eco = selectionOf({{"--eco", "B20-B99,c60"}});
    const auto verdict = [&eco](Tags tags) { return eco.chooseByTags(tagList(tags)); };
    EXPECT_EQ(verdict({{"ECO", "B20"}}), TagVerdict::Chosen);
    EXPECT_EQ(verdict({{"ECO", "B99"}}), TagVerdict::Chosen);
    EXPECT_EQ(verdict({{"ECO", "C60"}}), TagVerdict::Chosen);
    EXPECT_EQ(verdict({{"ECO", "B19"}}), TagVerdict::NotChosen);
    EXPECT_EQ(verdict({{"ECO", "C61"}}), TagVerdict::NotChosen);
    EXPECT_EQ(verdict({}), TagVerdict::ByPositions);
    EXPECT_EQ(verdict({{"ECO", "?"}}), TagVerdict::ByPositions);
    // The other rules decide first: a game they leave out is not replayed for its opening.
    Selection both = selectionOf({{"--eco", "C60"}, {"--result", "1-0"}});
    // This game has no ECO tag, so the opening rule alone would answer ByPositions; the failed
    // result rule settles it first.
    EXPECT_EQ(both.chooseByTags(tagList({{"Result", "0-1"}})), TagVerdict::NotChosen);

    // The mark of a position is its code in the ECO table; the last one decides.
    const EcoTable table;
    // The table is handed over before the first markOf, which takes its codes from it.
    both.classifyWith(&table);
    EXPECT_EQ(both.markOf(positionAfter("e4 e5 Nf3 Nc6")),
              both.markOf(positionAfter("e4 e5 Nf3 Nc6")));
    // Bb5 brings the game to C60, the one code this selection accepts.
    const std::uint32_t ruyLopez = both.markOf(positionAfter("e4 e5 Nf3 Nc6 Bb5"));
    EXPECT_NE(ruyLopez, 0u);
    EXPECT_TRUE(both.chooseByMark(ruyLopez));
    // Marks of neighbouring codes are neighbouring numbers, so one less than C60 is C59, outside
    // both B20-B99 and C60.
    EXPECT_FALSE(eco.chooseByMark(ruyLopez - 1));  // C59
    EXPECT_FALSE(both.chooseByMark(both.markOf(positionAfter("d4 d5 c4"))));
    // A position that is not in the table has mark 0, and 0 is never within the chosen codes, so a
    // game with no known opening is left out.
    EXPECT_EQ(both.markOf(positionAfter("h4 a5 h5 a4")), 0u);
    EXPECT_FALSE(both.chooseByMark(0));
}

// Among the refused: a range that runs backwards (B20-A10), a letter past E, a code short of a
// digit, an empty item after a comma, and "*", which a Result tag may hold but --result does not
// take.
TEST(Selection, RefusesValuesItCannotRead) {
    const struct {
        const char* option;
        const char* value;
    } refused[] = {
        {"--min-elo", "abc"},       {"--min-elo", "-5"},       {"--min-elo", ""},
        {"--time-control", "fast"}, {"--since", "2019.13"},    {"--since", "2019.??"},
        {"--until", "19"},          {"--until", "2019.02.30"}, {"--result", "1-1"},
        {"--result", "*"},          {"--tag", "Event"},        {"--tag", "Event ! x"},
        {"--eco", "B20-A10"},       {"--eco", "F00"},          {"--eco", "B2"},
        {"--eco", "B20,"},
    };
    for (const auto& c : refused) {
        // A fresh selection for each case, so no value is judged in the light of an earlier one.
        Selection selection;
        EXPECT_NE(selection.apply(c.option, c.value), "") << c.option << " " << c.value;
    }
    Selection none;
    // With no option applied there is nothing to choose by, and chooser answers null.
    EXPECT_EQ(none.chooser(), nullptr);
    EXPECT_FALSE(Selection::isOption("--min-plies"));
    EXPECT_TRUE(Selection::isOption("--eco"));
}
