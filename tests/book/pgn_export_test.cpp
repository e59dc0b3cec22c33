/*
 * Builds a tag list and a move text by hand, lets appendPgnExport append the game to a string, and
 * compares that string byte for byte. One test covers the tag section, the next the numbering and
 * line breaks of the moves, and the last the result token and the score derived from it. The
 * helpers hold no state, so each test stands alone.
 */
#include "book/pgn_export.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pgn/game_record.h"
#include "pgn/tags.h"

namespace {

// Appends every pair as given, repeated and empty names included, so that leaving them out is up
// to the export.
PgnTagList tagsOf(std::initializer_list<std::pair<const char*, const char*>> pairs) {
    PgnTagList tags;
    for (const auto& [name, value] : pairs) tags.append(name, value);
    return tags;
}

// The export text of moves given by their SAN.
ExportMoveText movesOf(const std::vector<std::string>& sans) {
    ExportMoveText moves;
    for (const std::string& san : sans) moves.addMove(san.data(), san.size());
    return moves;
}

}  // namespace

// The roster first, in its order and whole; the other tags after it in file order, each name
// once; quotes and backslashes escaped, line ends as blanks.
TEST(PgnExport, TheRosterFirstThenTheOtherTagsEachOnce) {
    // The tag list says 1-0 while the call passes 0-1: the argument is what reaches both the
    // Result tag and the end of the moves.
    const PgnTagList tags = tagsOf({{"Event", "Open \"A\""},
                                    {"ECO", "C20"},
                                    {"White", "Smith\\Jones"},
                                    {"Result", "1-0"},
                                    {"Annotator", "two\nlines\r"},
                                    {"ECO", "C99"},
                                    {"White", "Later"},
                                    {"", "nameless"}});
    std::string out;
    appendPgnExport(out, tags, "0-1", movesOf({"e4", "e5"}));
    EXPECT_EQ(out,
              "[Event \"Open \\\"A\\\"\"]\n"
              "[Site \"?\"]\n"
              "[Date \"????.??.??\"]\n"
              "[Round \"?\"]\n"
              "[White \"Smith\\\\Jones\"]\n"
              "[Black \"?\"]\n"
              "[Result \"0-1\"]\n"
              "[ECO \"C20\"]\n"
              "[Annotator \"two lines \"]\n"
              "\n"
              "1. e4 e5 0-1\n"
              "\n");
}

// Move numbers before White's moves; lines of at most 79 characters, broken between tokens; a
// game without moves is its result alone.
TEST(PgnExport, MovesWithNumbersOnLinesOfAtMost79) {
    // 41 moves: twenty full pairs, then White's 21st, long enough to force a break.
    std::vector<std::string> sans;
    for (int i = 0; i < 40; ++i) sans.push_back(i % 2 == 0 ? "Nf3" : "Nf6");
    sans.push_back("exd8=Q+");
    std::string out;
    appendPgnExport(out, PgnTagList{}, "*", movesOf(sans));
    const std::string moves = out.substr(out.find("\n\n") + 2);
    // A move number is a token of its own and may end a line: seven moves of 11 characters with
    // their blanks make 77, and "8." fills the line to 79.
    EXPECT_EQ(moves,
              "1. Nf3 Nf6 2. Nf3 Nf6 3. Nf3 Nf6 4. Nf3 Nf6 5. Nf3 Nf6 6. Nf3 Nf6 7. Nf3 Nf6 8.\n"
              "Nf3 Nf6 9. Nf3 Nf6 10. Nf3 Nf6 11. Nf3 Nf6 12. Nf3 Nf6 13. Nf3 Nf6 14. Nf3 Nf6\n"
              "15. Nf3 Nf6 16. Nf3 Nf6 17. Nf3 Nf6 18. Nf3 Nf6 19. Nf3 Nf6 20. Nf3 Nf6 21.\n"
              "exd8=Q+ *\n\n");
    std::string empty;
    appendPgnExport(empty, PgnTagList{}, "1/2-1/2", ExportMoveText{});
    EXPECT_EQ(empty.substr(empty.find("\n\n") + 2), "1/2-1/2\n\n");
}

// Only a whole result token counts, with "1/2" written out in full; a cut game gives "*" even when
// its token reads 1-0.
TEST(PgnExport, TheResultOfACutGameOrAnOddTokenIsUnknown) {
    GameRecord whole;
    GameRecord cut;
    cut.cut = true;
    const struct {
        const GameRecord& record;
        const char* token;
        const char* result;
        int white;
    } cases[] = {
        {whole, "1-0", "1-0", 1},     {whole, "0-1", "0-1", -1}, {whole, "1/2-1/2", "1/2-1/2", 0},
        {whole, "*", "*", 0},         {whole, "", "*", 0},       {whole, "1/2", "1/2-1/2", 0},
        {whole, "1-0[Event", "*", 0}, {cut, "1-0", "*", 0},      {cut, "", "*", 0},
    };
    for (const auto& c : cases) {
        const char* result = exportedResult(c.record, c.token);
        EXPECT_STREQ(result, c.result) << c.token;
        // The score is 0 for a draw and for an unknown result alike.
        EXPECT_EQ(whiteResultOf(result), c.white) << c.token;
    }
}
