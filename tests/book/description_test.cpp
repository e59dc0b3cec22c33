/*
 * Checks the one-line game description that buildDescription() makes from a tag list and a result
 * text. Each test goes through describe(), which builds the list, calls the function with a
 * fixed-size buffer and returns the text as a string to compare. A table covers which tags are
 * used and how missing, empty and odd values print; two further tests cover a null result and the
 * cut at 255 characters.
 */
#include "book/description.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using Tags = std::vector<std::pair<const char*, std::string>>;

static std::string describe(const Tags& tags, const char* resultText) {
    PgnTagList list;
    // Tags are appended in the order given, so a case can repeat a name or shuffle the order. The
    // value pointers stay valid during the call because tags outlives list.
    for (const auto& [name, value] : tags) list.append(name, value.c_str());
    char description[DescriptionBufferSize];
    buildDescription(&list, resultText, description);
    return description;
}

TEST(DescriptionTest, Cases) {
    struct Case {
        const char* what;
        Tags tags;
        const char* result;
        std::string expected;
    };
    // The result comes from the separate argument, not the Result tag: the first case has the tag
    // "0-1" but expects "(1-0)". A "*" prints no result, while an empty text prints "()". The
    // event brings its own leading blank, hence the two blanks in ";  E" when no players come
    // before it.
    const std::vector<Case> cases = {
        {"worked example",
         {{"Event", "Autumn Open"},
          {"Site", "Rivertown"},
          {"Date", "1998.10.04"},
          {"Round", "5"},
          {"White", "North, A."},
          {"Black", "South, B."},
          {"Result", "0-1"},
          {"ECO", "C50"}},
         "1-0",
         "; North, A.-South, B. Autumn Open Rivertown (5) 1998 (1-0) [C50]"},
        {"tag order does not matter",
         {{"ECO", "C50"}, {"Black", "B"}, {"Date", "2001"}, {"White", "W"}, {"Event", "E"}},
         "1/2-1/2",
         "; W-B E 2001 (1/2-1/2) [C50]"},
        {"opening and source",
         {{"Opening", "Italian"}, {"Source", "Lines"}},
         "*",
         "; Italian Lines"},
        {"White wins over opening",
         {{"Opening", "Italian"}, {"White", "W"}, {"Source", "Lines"}},
         "*",
         "; W-"},
        {"White without Black", {{"White", "W"}, {"Event", "E"}}, "*", "; W- E"},
        {"Black without White is ignored", {{"Black", "B"}, {"Event", "E"}}, "*", ";  E"},
        {"opening without source keeps its blank",
         {{"Opening", "Italian"}, {"Event", "E"}},
         "*",
         "; Italian  E"},
        {"unknown event, site, round and date",
         {{"Event", "?"}, {"Site", "?Somewhere"}, {"Round", "?"}, {"Date", "????.??.??"}},
         "*",
         "; "},
        {"empty event and round are printed", {{"Event", ""}, {"Round", ""}}, "*", ";   ()"},
        {"four-digit date", {{"Date", "1999"}}, "*", ";  1999"},
        {"two-character date", {{"Date", "99"}}, "*", ";  99"},
        {"empty result", {{"White", "W"}, {"Black", "B"}}, "", "; W-B ()"},
        {"empty players and ECO are printed", {{"White", ""}, {"ECO", ""}}, "*", "; - []"},
        {"tag names are case-sensitive", {{"white", "W"}, {"event", "E"}}, "*", "; "},
        {"the first of repeated tags", {{"Event", "One"}, {"Event", "Two"}}, "*", ";  One"},
        {"names that begin like consulted ones",
         {{"WhiteElo", "2500"},
          {"Whit", "x"},
          {"EventDate", "2001"},
          {"E", "e"},
          {"", "empty"},
          {"SiteX", "s"},
          {"EC", "c"},
          {"ECO", "B01"},
          {"Source", "S"}},
         "*",
         "; S [B01]"},
        {"line ends in values become blanks",
         {{"White", "North,\r\nA."}, {"Event", "Autumn\nOpen"}},
         "1-\r0",
         "; North,  A.- Autumn Open (1- 0)"},
    };
    // c.what names the failing row, and EXPECT lets the remaining rows still run.
    for (const Case& c : cases) {
        EXPECT_EQ(describe(c.tags, c.result), c.expected) << c.what;
    }
}

TEST(DescriptionTest, NullResultTextReadsAsEmpty) {
    // Null gives the empty parentheses of the "empty result" case, not the omission that "*"
    // gives.
    EXPECT_EQ(describe({{"White", "W"}}, nullptr), "; W- ()");
}

TEST(DescriptionTest, LongDescriptionIsCutToItsFirst255Characters) {
    const std::string longName(300, 'x');
    // The leading "; " takes 2 of the 255 characters, leaving 253 for the name; the rest of the
    // name, the result and the ECO code are lost.
    std::string expected = "; " + longName.substr(0, 253);
    EXPECT_EQ(describe({{"White", longName}, {"ECO", "C50"}}, "1-0"), expected);

    // Cut in the middle of a later part.
    const std::string event(250, 'e');
    // "; W-B " is 6 characters, so with the 250 of the event the text reaches 256: the cut drops
    // the last "e" and the whole result.
    std::string cut = describe({{"White", "W"}, {"Black", "B"}, {"Event", event}}, "1-0");
    EXPECT_EQ(cut.size(), 255u);
    EXPECT_EQ(cut, ("; W-B " + event + " (1-0)").substr(0, 255));
}
