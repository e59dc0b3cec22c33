// The built program on the shapes of real files: server exports full of clock comments, move
// suffixes and glyphs, with and without --quiet, read on one thread and in parallel; the sample
// games with a result taken away or another tag first; the annotated collection beside the project.
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/run_program.h"

namespace {

ProgramRun runWithThreads(const char* threads, const std::vector<std::string>& arguments) {
    if (threads != nullptr) ::setenv("GAMESIFT_THREADS", threads, 1);
    ProgramRun run = runProgram(GAMESIFT_BINARY, arguments);
    ::unsetenv("GAMESIFT_THREADS");
    return run;
}

std::string fileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The figures of --stats, by name.
std::map<std::string, std::string> statistics(const std::string& err) {
    std::map<std::string, std::string> figures;
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t colon = line.find(": ");
        if (colon != std::string::npos && line.find(' ') == colon + 1)
            figures[line.substr(0, colon)] = line.substr(colon + 2);
    }
    return figures;
}

// The lines of err before the statistics.
std::vector<std::string> diagnostics(const std::string& err) {
    std::vector<std::string> lines;
    std::istringstream text(err);
    for (std::string line; std::getline(text, line) && line.rfind("games-read: ", 0) != 0;)
        lines.push_back(line);
    return lines;
}

// A game as a server exports it, every mark of it where the notes below say: suffixes and glyphs
// in their places (silenced by --quiet), marks out of them (reported all the same), an illegal
// move, and clock comments after it whose "[" must not start a game.
const std::string ServerGame =
    "[Event \"Rated blitz game\"]\n[Site \"https://server.example/abc\"]\n[White \"O\\\"Neil\"]\n"
    "[Black \"B\"]\n[Variant \"Standard\"]\n\n"
    "1. e4 { [%clk 0:03:00] } 1... e5?! { [%clk 0:03:00] } 2. Nf3 $1 { [%clk 0:02:59] } "
    "2... Nc6!? { [%clk 0:02:58] } 3. Bb5 ?? { [%clk 0:02:57] } 3... a6!!! { [%clk 0:02:55] } "
    "4. Ba4 {x}! 4... Nf6 $14 5. O-O Be7 6. Re1 b5 7. Bb3 d6 8. c3 O-O 9. h3 Nb8 10. d4 Nbd7 "
    "11. Nbd2 Bb7 12. Bc2 Re8 13. Nf1 Bf8 14. Ng3 g6 15. a4 c5 16. Kxe9 { [%clk 0:01:00] } "
    "16... c4 { [%clk 0:00:59] } 17. Nf5 $2 1-0\n\n";
const std::vector<std::string> QuietNotes = {"Unrecognized text: !", "Unrecognized text: !",
                                             "Unrecognized text: !", "Unrecognized text: !",
                                             "Illegal move: Kxe9"};
const std::vector<std::string> AllNotes = {
    "Unrecognized text: ?", "Unrecognized text: !", "Unrecognized text: $", "Unrecognized text: !",
    "Unrecognized text: ?", "Unrecognized text: ?", "Unrecognized text: ?", "Unrecognized text: !",
    "Unrecognized text: !", "Unrecognized text: !", "Unrecognized text: !", "Unrecognized text: $",
    "Illegal move: Kxe9"};

class RealFileShapes : public ::testing::Test {
  protected:
    void SetUp() override { dir_ = makeTempDirectory(); }
    void TearDown() override { removeTree(dir_); }
    std::string dir_;
};

}  // namespace

// Over half a megabyte, so that the default reading runs in parallel.
TEST_F(RealFileShapes, QuietSilencesOnlyStandardAnnotationsInBothReadings) {
    constexpr int Games = 1500;
    std::string text;
    for (int i = 0; i < Games; ++i) text += ServerGame;
    ASSERT_GT(text.size(), 512u * 1024);
    const std::string path = dir_ + "/server.pgn";
    writeFile(path, text);

    const ProgramRun plain = runWithThreads(nullptr, {path});
    const ProgramRun quiet = runWithThreads(nullptr, {"--quiet", path});
    ASSERT_EQ(plain.status, 0);
    ASSERT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.out, plain.out);
    std::vector<std::string> expectedPlain, expectedQuiet;
    for (int i = 0; i < Games; ++i) {
        expectedPlain.insert(expectedPlain.end(), AllNotes.begin(), AllNotes.end());
        expectedQuiet.insert(expectedQuiet.end(), QuietNotes.begin(), QuietNotes.end());
    }
    EXPECT_EQ(diagnostics(plain.err), expectedPlain);
    EXPECT_EQ(diagnostics(quiet.err), expectedQuiet);
    // The cut game is kept with its 30 plies, its result not taken; duplicates after it.
    EXPECT_EQ(plain.out.rfind("Illegal move: Kxe9\n-\n; O\"Neil-B Rated blitz game "
                              "https://server.example/abc ()\n",
                              0),
              0u);

    for (const bool silenced : {false, true}) {
        std::vector<std::string> words = {"--stats", path};
        if (silenced) words.insert(words.begin(), "--quiet");
        const ProgramRun one = runWithThreads("1", words);
        const ProgramRun many = runWithThreads("4", words);
        EXPECT_EQ(many.out, one.out);
        EXPECT_EQ(diagnostics(many.err), diagnostics(one.err));
        EXPECT_EQ(many.status, one.status);
        std::map<std::string, std::string> figures = statistics(one.err);
        std::map<std::string, std::string> manyFigures = statistics(many.err);
        for (auto* figure : {&figures, &manyFigures}) {
            figure->erase("seconds");
            figure->erase("games-per-second");
        }
        EXPECT_EQ(manyFigures, figures);
        EXPECT_EQ(figures["games-read"], std::to_string(Games));
        EXPECT_EQ(figures["cut-at-illegal-move"], std::to_string(Games));
        EXPECT_EQ(figures["annotations-silenced"], std::to_string(silenced ? 8 * Games : 0));
        EXPECT_EQ(figures["unrecognized-characters"], std::to_string((silenced ? 4 : 12) * Games));
    }
}

// The sample games with the first game's result taken away, and with Site before Event in every
// tag section: each game is read whole, as pgn-extract reads them.
TEST_F(RealFileShapes, SampleGamesLoseNothingToAMissingResultOrAnotherFirstTag) {
    const std::string sample = fileText(GAMESIFT_SOURCE_DIR "/data/sample.pgn");
    const ProgramRun original = runWithThreads(nullptr, {GAMESIFT_SOURCE_DIR "/data/sample.pgn"});
    ASSERT_EQ(original.status, 0);

    std::string noResult = sample;
    const std::size_t result = noResult.find(" 1-0\n");
    ASSERT_NE(result, std::string::npos);
    noResult.erase(result, 4);
    writeFile(dir_ + "/no_result.pgn", noResult);
    const ProgramRun cut = runWithThreads(nullptr, {dir_ + "/no_result.pgn"});
    std::string expected = original.out;
    const std::size_t firstResult = expected.find("(1-0)");
    expected.replace(firstResult, 5, "()");
    EXPECT_EQ(cut.out, expected);
    EXPECT_EQ(cut.err, original.err);

    std::string siteFirst;
    std::istringstream lines(sample);
    std::string held;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("[Event ", 0) == 0) {
            held = line + "\n";
            continue;
        }
        siteFirst += line + "\n";
        if (!held.empty()) {
            siteFirst += held;
            held.clear();
        }
    }
    ASSERT_NE(siteFirst.find("\n[Site"), std::string::npos);
    writeFile(dir_ + "/site_first.pgn", siteFirst);
    const ProgramRun moved = runWithThreads(nullptr, {dir_ + "/site_first.pgn"});
    EXPECT_EQ(moved.out, original.out);
    EXPECT_EQ(moved.err, original.err);
}

// On the annotated collection, --quiet takes away some lines about "$", "!" and "?", as many as it
// counts, and leaves every other line, in order, and the book source, as they were.
TEST_F(RealFileShapes, QuietOnTheAnnotatedCollection) {
    const std::string path = GAMESIFT_CORPUS_DIR "/annotated.pgn";
    if (!std::ifstream(path)) GTEST_SKIP() << "corpus not present";
    const ProgramRun plain = runWithThreads(nullptr, {"--stats", path});
    const ProgramRun quiet = runWithThreads(nullptr, {"--stats", "--quiet", path});
    ASSERT_EQ(plain.status, 0);
    ASSERT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.out, plain.out);
    const std::vector<std::string> all = diagnostics(plain.err);
    const std::vector<std::string> kept = diagnostics(quiet.err);
    std::size_t next = 0;
    long silenced = 0;
    for (const std::string& line : all) {
        if (next < kept.size() && kept[next] == line) {
            ++next;
            continue;
        }
        ++silenced;
        EXPECT_TRUE(line == "Unrecognized text: $" || line == "Unrecognized text: !" ||
                    line == "Unrecognized text: ?")
            << line;
    }
    EXPECT_EQ(next, kept.size());
    const auto figures = statistics(quiet.err);
    EXPECT_EQ(figures.at("annotations-silenced"), std::to_string(silenced));
    EXPECT_GT(silenced, 0);
    EXPECT_EQ(std::stol(figures.at("unrecognized-characters")) + silenced,
              std::stol(statistics(plain.err).at("unrecognized-characters")));
}

// A tag value with the standard's escapes is read as the character they stand for, printed so in
// the description, and written back escaped by the PGN export, which reads back the same.
TEST_F(RealFileShapes, EscapedTagValuesGoRoundThePgnExport) {
    const std::string game =
        "[Event \"Club \\\\ Open\"]\n[White \"O\\\"Neil\"]\n[Black \"B\"]\n\n"
        "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 6. Re1 b5 7. Bb3 d6 8. c3 O-O 9. h3 "
        "Nb8 10. d4 Nbd7 11. Nbd2 Bb7 12. Bc2 Re8 13. Nf1 Bf8 14. Ng3 g6 15. a4 c5 1-0\n";
    writeFile(dir_ + "/escaped.pgn", game);
    const std::string exported = dir_ + "/exported.pgn";
    const ProgramRun first = runWithThreads(nullptr, {"--pgn", exported, dir_ + "/escaped.pgn"});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.out.find("\n; O\"Neil-B Club \\ Open (1-0)\n"), std::string::npos) << first.out;
    const std::string text = fileText(exported);
    EXPECT_NE(text.find("[White \"O\\\"Neil\"]\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[Event \"Club \\\\ Open\"]\n"), std::string::npos) << text;
    const ProgramRun again = runWithThreads(nullptr, {exported});
    EXPECT_EQ(again.out, first.out);
}

// pgn-extract's long algebraic output (moves with their origin squares: "e2e4", "e2-e4",
// "e7e8q", castling as "e1g1") reads as the SAN it was made from: the same book source.
TEST_F(RealFileShapes, LongAlgebraicReadsAsTheSanItWasMadeFrom) {
    const std::string pgnExtract = "/usr/games/pgn-extract";
    if (!std::ifstream(pgnExtract)) GTEST_SKIP() << "pgn-extract not installed";
    std::vector<std::string> files = {GAMESIFT_SOURCE_DIR "/data/sample.pgn"};
    const std::string historical = GAMESIFT_CORPUS_DIR "/historical.pgn";
    if (std::ifstream(historical)) files.push_back(historical);
    for (const std::string& file : files) {
        const ProgramRun original = runWithThreads(nullptr, {"-p", "1000", file});
        ASSERT_EQ(original.status, 0);
        for (const char* form : {"-Wlalg", "-Whalg", "-Wuci"}) {
            SCOPED_TRACE(file + " " + form);
            const std::string written = dir_ + "/written.pgn";
            const ProgramRun made = runProgram(pgnExtract, {"-s", form, "-o", written, file});
            ASSERT_EQ(made.status, 0) << made.err;
            const ProgramRun read = runWithThreads(nullptr, {"-p", "1000", written});
            EXPECT_EQ(read.status, 0);
            EXPECT_EQ(read.out, original.out);
            EXPECT_EQ(read.err.find("Illegal move"), std::string::npos) << read.err;
        }
    }
}
