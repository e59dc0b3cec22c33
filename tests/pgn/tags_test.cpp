/*
 * Checks how a tag section is read into a list, how a value is looked up in that list, and how
 * input is skipped up to the next section. One table of inputs drives three of the tests: it is
 * compared with its own expected tags, read whole against byte by byte, and read into a list that
 * already holds other tags. A row added to it therefore has to hold in all three uses. The tests
 * see a list through one helper that turns it into string pairs, and several also check where the
 * input stands afterwards, since the move text is read on from there.
 */
#include "pgn/tags.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using TagSeen = std::pair<std::string, std::string>;

// The input is a std::string and is handed over with its size, so a row can carry a NUL in the
// middle of a tag.
struct TagCase {
    const char* name;
    std::string input;
    std::vector<TagSeen> expected;
    int next;  // the character the input stands at afterwards
};

// Longer than the 255 characters kept of a name or value, so both get cut. These two must stay
// defined above the table, whose strings are built from them: objects in one file are initialised
// in the order they are defined.
const std::string longValue(300, 'v');
const std::string longName(300, 'N');

// Rows next to each other mark the limits. A name of 255 characters still gets its value when the
// quote follows at once, while one of 300 is cut to 255 and its value is lost. With 254 characters
// in a value, the first escaped quote makes 255 and the second is dropped, yet it still does not
// close the value, so the input ends up at the star. Rows with a NUL give the string's length
// explicitly, because a plain literal would stop there: 14 counts the NUL but not the literal's
// own terminator.
const TagCase tagCases[] = {
    {"two tags glued together",
     "[Event \"A\"][Site \"B\"]\n1. e4",
     {{"Event", "A"}, {"Site", "B"}},
     '1'},
    {"name glued to its value", "[Event\"A\"] e4", {{"Event", "A"}}, 'e'},
    {"blanks inside the brackets", "[ Event \t \"A\" ]", {{"Event", "A"}}, EndOfInputChar},
    {"vent is Event", "[vent \"A\"]", {{"Event", "A"}}, EndOfInputChar},
    {"first tag not Event",
     "[Site \"B\"]\n[Event \"A\"]",
     {{"Site", "B"}, {"Event", "A"}},
     EndOfInputChar},
    {"stray name glued to the Event tag", "[Foo[Event \"A\"]", {{"Event", "A"}}, EndOfInputChar},
    {"event is a name like any other", "[event \"A\"]", {{"event", "A"}}, EndOfInputChar},
    {"repeated names are kept",
     "[Event \"A\"][Round \"1\"][Round \"2\"]",
     {{"Event", "A"}, {"Round", "1"}, {"Round", "2"}},
     EndOfInputChar},
    {"long value is cut",
     "[Event \"" + longValue + "\"] *",
     {{"Event", std::string(255, 'v')}},
     '*'},
    {"value of exactly the limit",
     "[Event \"" + std::string(255, 'v') + "\"] *",
     {{"Event", std::string(255, 'v')}},
     '*'},
    {"long name is cut and has no value",
     "[Event \"A\"][" + longName + " \"x\"] *",
     {{"Event", "A"}, {std::string(255, 'N'), ""}},
     '*'},
    {"escaped quote", "[White \"O\\\"Neil\"] 1.", {{"White", "O\"Neil"}}, '1'},
    {"escaped backslash", "[Event \"a\\\\b\"] 1.", {{"Event", "a\\b"}}, '1'},
    {"escaped backslash before the closing quote", "[Event \"a\\\\\"] 1.", {{"Event", "a\\"}}, '1'},
    {"other backslashes are ordinary",
     "[Event \"C:\\dir\\\\\"]",
     {{"Event", "C:\\dir\\"}},
     EndOfInputChar},
    {"an escaped quote does not close the value",
     "[Event \"a\\\"] *",
     {{"Event", "a\"] *"}},
     EndOfInputChar},
    {"an escape fills the value like a character",
     "[Event \"" + std::string(254, 'v') + "\\\"\\\"\"] *",
     {{"Event", std::string(254, 'v') + "\""}},
     '*'},
    {"bracket inside the value", "[Event \"x]y\"]", {{"Event", "x]y"}}, EndOfInputChar},
    {"junk before the bracket", "[Event \"A\" junk] e4", {{"Event", "A"}}, 'e'},
    {"no quoted value",
     "[Event \"A\"][Site x][Round \"1\"]",
     {{"Event", "A"}, {"Site", ""}, {"Round", "1"}},
     EndOfInputChar},
    {"closing bracket belongs to a name", "[Event]", {{"Event]", ""}}, EndOfInputChar},
    {"section cut by the end",
     "[Event \"A\"][Site \"B",
     {{"Event", "A"}, {"Site", "B"}},
     EndOfInputChar},
    {"comment after the section", "[Event \"A\"]\n{note} 1. e4", {{"Event", "A"}}, '{'},
    {"leading white space", " \r\n[Event \"A\"]", {{"Event", "A"}}, EndOfInputChar},
    {"no section", "1. e4", {}, '1'},
    {"empty input", "", {}, EndOfInputChar},
    {"name one short of the limit",
     "[Event \"A\"][" + std::string(254, 'N') + " \"x\"] *",
     {{"Event", "A"}, {std::string(254, 'N'), "x"}},
     '*'},
    {"name of the limit",
     "[Event \"A\"][" + std::string(255, 'N') + "\"x\"] *",
     {{"Event", "A"}, {std::string(255, 'N'), "x"}},
     '*'},
    {"empty name", "[Event \"A\"][ \"x\"]", {{"Event", "A"}, {"", "x"}}, EndOfInputChar},
    {"name glued to a bracket after the first tag",
     "[Event \"A\"][Site[Round \"1\"]",
     {{"Event", "A"}, {"Site", ""}},
     EndOfInputChar},
    {"NUL in the first name", std::string("[Ev\0ent \"A\"] *", 14), {{"Ev", "A"}}, '*'},
    {"NUL ends a value", std::string("[Event \"a\0b\"]", 13), {{"Event", "a"}}, EndOfInputChar},
};

// The pairs own their text, so they stay valid when the list is filled again.
std::vector<TagSeen> tagsOf(const PgnTagList& list) {
    std::vector<TagSeen> tags;
    for (int i = 0; i < list.size(); ++i) {
        const PgnTag& tag = list.at(i);
        // The lengths kept are those of the zero-terminated texts, also where a NUL cut them.
        EXPECT_EQ(tag.nameLength, std::strlen(tag.name));
        EXPECT_EQ(tag.valueLength, std::strlen(tag.value));
        tags.emplace_back(tag.name, tag.value);
    }
    return tags;
}

}  // namespace

TEST(ReadTags, Table) {
    for (const TagCase& c : tagCases) {
        // Small chunks make loads end inside names, values and escapes; the tags must not depend
        // on where that happens.
        for (std::size_t chunk : {0, 1, 2, 7}) {  // the input handed out so many bytes at a time
            SCOPED_TRACE(std::string(c.name) + ", chunk " + std::to_string(chunk));
            PgnInput input(c.input.data(), c.input.size(), chunk);
            PgnTagList list;
            readTags(input, list);
            EXPECT_EQ(tagsOf(list), c.expected);
            EXPECT_EQ(input.peek(), c.next);
        }
    }
}

TEST(ReadTags, ReadsAsOneCharacterAtATimeWhereWholeTagsAreBuffered) {
    // Whole tags in the buffer are read by scans of many characters at once; handed out one byte at
    // a time they are not. Each case with text after it, and heads of every length and spacing.
    std::vector<std::string> texts;
    // With text appended, an unclosed value runs on into the moves, so the row's expected tags do
    // not apply here and the byte-by-byte reading is the reference instead.
    for (const TagCase& c : tagCases)
        texts.push_back(c.input + "\r\n\r\n1.e4 e5 2.Nf3 Nc6 3.Bb5 a6 *\r\n");
    std::string heads = "[Event \"A\"]";
    // The remainders vary blanks, name length, stray brackets and junk separately. For i = 7 this
    // adds a line break, a bracket, a blank, seven N, a blank, a closing bracket, the value v with
    // seven x, a quoted junk and the final bracket.
    for (int i = 0; i < 40; ++i) {
        const char* blanks[] = {"", " ", "\r\n", " \t\v\f ", "                    "};
        heads += std::string(blanks[i % 5]) + "[" + blanks[i / 5 % 5] + std::string(i, 'N') +
                 blanks[i * 3 % 5] +
                 (i % 5 == 0   ? "["
                  : i % 7 == 0 ? "]"
                               : "") +
                 "\"v" + std::string(i % 17, 'x') + "\"" +
                 (i % 3 == 0   ? " junk"
                  : i % 3 == 1 ? " \"junk\""
                               : "") +
                 "]";
        // The section keeps growing, so text i holds the first tag and i + 1 generated ones.
        texts.push_back(heads + "\n\n1.d4 d5 2.c4 e6 3.Nc3 Nf6 4.Bg5 Be7 *\n");
    }
    for (const std::string& text : texts) {
        PgnInput oneByOne(text.data(), text.size(), 1);
        PgnTagList expected;
        readTags(oneByOne, expected);
        PgnInput whole(text.data(), text.size());
        whole.peek();  // so that the first tag, too, is read from the buffer
        PgnTagList list;
        readTags(whole, list);
        SCOPED_TRACE(text.substr(0, 60));
        EXPECT_EQ(tagsOf(list), tagsOf(expected));
        // Equal tags could still hide a different stopping place, which would shift the moves read
        // next.
        EXPECT_EQ(whole.offset(), oneByOne.offset());
    }
}

TEST(ReadTags, AReusedListReadsAsANewOne) {
    // The list first holds a longer section with longer texts, then each case in turn.
    const std::string before = "[Event \"" + longValue + "\"][Site \"S\"][Round \"" +
                               std::string(100, 'r') + "\"][White \"W\"][Black \"B\"]";
    PgnTagList list;
    for (const TagCase& c : tagCases) {
        SCOPED_TRACE(c.name);
        PgnInput first(before.data(), before.size());
        readTags(first, list);
        // Five again on each round shows that the tags of the previous case were dropped, not
        // added to.
        ASSERT_EQ(list.size(), 5);
        PgnInput input(c.input.data(), c.input.size());
        readTags(input, list);
        EXPECT_EQ(tagsOf(list), c.expected);
        EXPECT_EQ(input.peek(), c.next);
    }
}

TEST(ReadTags, AtTheEndOfTheInputGivesAnEmptyList) {
    const std::string section = "[Event \"A\"]";
    PgnInput full(section.data(), section.size());
    PgnTagList list;
    readTags(full, list);
    ASSERT_EQ(list.size(), 1);
    PgnInput input("x", 1);
    input.read();
    // The first read takes the x; only this second one finds nothing and sets the end flag.
    input.read();
    ASSERT_TRUE(input.atEnd());
    // The list still holds a tag here, so it must be emptied even though there is nothing to read.
    readTags(input, list);
    EXPECT_EQ(list.size(), 0);
}

TEST(FindTag, FirstExactMatch) {
    const std::string text = "[Event \"A\"][White \"X\"][White \"Y\"]";
    PgnInput input(text.data(), text.size());
    PgnTagList list;
    readTags(input, list);
    EXPECT_STREQ(findTag(&list, "White"), "X");
    EXPECT_STREQ(findTag(&list, "Event"), "A");
    EXPECT_EQ(findTag(&list, "white"), nullptr);
    // A prefix of a name is no match, and neither is another letter case.
    EXPECT_EQ(findTag(&list, "Whit"), nullptr);
    EXPECT_EQ(findTag(&list, "Black"), nullptr);
    EXPECT_EQ(findTag(nullptr, "White"), nullptr);
}

TEST(PgnTagList, OwnsCopiesOfItsTexts) {
    char name[] = "Site";
    char value[] = "Here";
    PgnTagList list;
    list.append(name, value);
    // Had the list kept the pointers, it would now show Xite and Xere.
    name[0] = 'X';
    value[0] = 'X';
    ASSERT_EQ(list.size(), 1);
    EXPECT_STREQ(list.at(0).name, "Site");
    EXPECT_STREQ(list.at(0).value, "Here");
    EXPECT_EQ(list.at(0).nameLength, 4u);
    EXPECT_EQ(list.at(0).valueLength, 4u);
}

TEST(SkipToTagSection, StopsAtTheNextBracketOrTheEnd) {
    const std::pair<std::string, int> cases[] = {
        {"1. e4 e5 1-0\r\n\r\n[Event", '['},   {"[Event", '['},
        {"no section at all", EndOfInputChar}, {"", EndOfInputChar},
        {std::string(5000, 'x') + "[", '['},
    };
    for (const auto& [text, next] : cases) {
        for (std::size_t chunk : {0, 1, 3, 4096}) {
            SCOPED_TRACE(text.substr(0, 20) + ", chunk " + std::to_string(chunk));
            PgnInput input(text.data(), text.size(), chunk);
            skipToTagSection(input);
            // A read, not a peek: it proves the bracket was left in the input, and at the end it
            // sets the flag checked next.
            EXPECT_EQ(input.read(), next);
            EXPECT_EQ(input.atEnd(), next == EndOfInputChar);
        }
    }
}
