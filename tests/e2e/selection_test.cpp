// The options that choose games, run as a user runs them: on a server-like export made from
// randgames, each option keeps exactly the games that a reading of the same rule apart from the
// program keeps (choose_games.py, and pgn-extract's tag criteria where they mean the same), shown
// by gamesift's output on the whole file against its output on that reading's games; the ECO
// table's classification against pgn-extract's; the length limit; refused values.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/run_program.h"

namespace {

const char* const PgnExtract = "/usr/games/pgn-extract";
const char* const PgnExtractEco = "/usr/share/pgn-extract/eco.pgn";
const char* const Python = "/usr/bin/python3";

std::string sourcePath(const char* name) { return std::string(GAMESIFT_SOURCE_DIR) + "/" + name; }

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

ProgramRun gamesift(const std::vector<std::string>& arguments) {
    return runProgram(GAMESIFT_BINARY, arguments);
}

ProgramRun shell(const std::string& command) { return runProgram("/bin/bash", {"-c", command}); }

std::size_t entries(const std::string& out) {
    std::size_t count = 0;
    for (std::size_t at = out.find("-\n"); at != std::string::npos; at = out.find("\n-\n", at + 1))
        ++count;
    return count;
}

// A scratch directory with a server-like export of 3000 games, made once.
class Selection : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (!std::filesystem::exists(Python)) return;
        directory_ = makeTempDirectory();
        export_ = directory_ + "/export.pgn";
        const ProgramRun made =
            shell(std::string(RANDGAMES_BINARY) + " 3000 5 90 --weighted | " + Python + " " +
                  sourcePath("tools/server_export/server_export.py") + " 5 > " + export_);
        ASSERT_EQ(made.status, 0) << made.err;
    }
    static void TearDownTestSuite() {
        if (!directory_.empty()) removeTree(directory_);
    }
    void SetUp() override {
        if (!std::filesystem::exists(Python)) GTEST_SKIP() << "python3 is not installed";
    }

    // gamesift's output with the options on `file`, beside its output on the games a separate
    // reading chose from it (written to a file of its own by `choose`, a command line given the
    // file's name and the output's).
    static void expectSameAsOnTheChosenGames(const std::vector<std::string>& options,
                                             const std::string& file,
                                             const std::string& chooserCommand,
                                             std::size_t leastKept = 1) {
        std::vector<std::string> arguments = options;
        arguments.push_back(file);
        const ProgramRun selected = gamesift(arguments);
        ASSERT_EQ(selected.status, 0) << selected.err;
        const std::string chosenFile = directory_ + "/chosen.pgn";
        const ProgramRun chose = shell(chooserCommand + " > " + chosenFile);
        ASSERT_EQ(chose.status, 0) << chose.err;
        const ProgramRun reference = gamesift({chosenFile});
        const std::size_t kept = entries(selected.out);
        EXPECT_GE(kept, leastKept);
        EXPECT_LT(kept, entries(gamesift({file}).out));
        EXPECT_TRUE(selected.out == reference.out)
            << kept << " entries against " << entries(reference.out);
    }

    static std::string chooseGames(const std::string& file,
                                   const std::vector<std::string>& options) {
        std::string command =
            std::string(Python) + " " + sourcePath("tests/e2e/choose_games.py") + " '" + file + "'";
        for (const std::string& option : options) command += " '" + option + "'";
        return command;
    }

    static std::string directory_;
    static std::string export_;
};

std::string Selection::directory_;
std::string Selection::export_;

TEST_F(Selection, KeepsTheGamesAReadingOfTheSameRulesApartKeeps) {
    const std::vector<std::vector<std::string>> cases = {
        {"--min-elo", "2000"},
        {"--since", "2018.06.01", "--until", "2021.06.30"},
        {"--since", "2019", "--until", "2019-03"},
        {"--player", "Player07"},
        {"--player", "Player07", "--player", "Carlsen, Magnus"},
        {"--result", "1-0"},
        {"--result", "0-1,1/2-1/2"},
        {"--time-control", "blitz,rapid"},
        {"--time-control", "bullet,correspondence"},
        {"--time-control", "classical"},
        {"--tag", "WhiteElo > 2100.5"},
        {"--tag", "Site ~ 0001"},
        {"--tag", "UTCDate < 2016.05", "--tag", "TimeControl != \"-\""},
        {"--min-elo", "1500", "--result", "1-0", "--time-control", "rapid,classical"},
    };
    for (const std::vector<std::string>& options : cases) {
        std::string shown;
        for (const std::string& word : options) shown += word + " ";
        SCOPED_TRACE(shown);
        expectSameAsOnTheChosenGames(options, export_, chooseGames(export_, options));
    }
}

TEST_F(Selection, KeepsTheGamesPgnExtractsTagCriteriaKeep) {
    if (!std::filesystem::exists(PgnExtract)) GTEST_SKIP() << "pgn-extract is not installed";
    const std::string criteria = directory_ + "/criteria.txt";
    const auto withCriteria = [&](const std::string& file, const std::string& lines) {
        writeFile(criteria, lines);
        return std::string(PgnExtract) + " -s -t" + criteria + " '" + file + "' 2>/dev/null";
    };
    // pgn-extract matches a player's name by its start: the export's names are no start of one
    // another.
    expectSameAsOnTheChosenGames(
        {"--min-elo", "2000"}, export_,
        withCriteria(export_, "WhiteElo >= \"2000\"\nBlackElo >= \"2000\"\n"));
    expectSameAsOnTheChosenGames({"--player", "Player11"}, export_,
                                 withCriteria(export_, "Player \"Player11\"\n"));
    expectSameAsOnTheChosenGames({"--result", "1/2-1/2"}, export_,
                                 withCriteria(export_, "Result \"1/2-1/2\"\n"));

    const std::string masters = std::string(GAMESIFT_CORPUS_DIR) + "/masters.pgn";
    if (!std::filesystem::exists(masters)) GTEST_SKIP() << "no corpus at " << GAMESIFT_CORPUS_DIR;
    // pgn-extract reads a rating by its first digits, so it takes the consultation games'
    // "2690:2222" too; the second reading drops them again.
    const std::string masterCriteria =
        withCriteria(masters, "WhiteElo >= \"2650\"\nBlackElo >= \"2650\"\n");
    expectSameAsOnTheChosenGames(
        {"--min-elo", "2650"}, masters,
        masterCriteria + " | " + chooseGames("/dev/stdin", {"--min-elo", "0"}), 100);
}

// The ECO tag where a game has one; where it has none, the ECO table's code for the game's last
// classified position, which names the same opening family as pgn-extract's classification with
// its own, larger table for nearly every game of a real collection.
TEST_F(Selection, ChoosesTheOpeningByTheEcoTagOrTheTable) {
    const std::string tagged = directory_ + "/tagged.pgn";
    ASSERT_EQ(shell(chooseGames(export_, {"--has-eco"}) + " > " + tagged).status, 0);
    expectSameAsOnTheChosenGames({"--eco", "B20-B99,C60"}, tagged,
                                 chooseGames(tagged, {"--eco", "B20-B99,C60"}));

    const std::string masters = std::string(GAMESIFT_CORPUS_DIR) + "/masters.pgn";
    if (!std::filesystem::exists(PgnExtract) || !std::filesystem::exists(PgnExtractEco))
        GTEST_SKIP() << "pgn-extract or its eco.pgn is not installed";
    if (!std::filesystem::exists(masters)) GTEST_SKIP() << "no corpus at " << GAMESIFT_CORPUS_DIR;
    // The first 1000 games, each named by its Site, without their ECO tags.
    const std::string untagged = directory_ + "/untagged.pgn";
    ASSERT_EQ(
        shell(chooseGames(masters, {"--first", "1000", "--untag-openings"}) + " > " + untagged)
            .status,
        0);
    const std::string classified = directory_ + "/classified.pgn";
    ASSERT_EQ(shell(std::string(PgnExtract) + " -s -e" + PgnExtractEco + " -o" + classified + " " +
                    untagged + " 2>/dev/null")
                  .status,
              0);
    std::map<std::string, char> theirs;
    {
        std::istringstream lines(readFile(classified));
        std::string site;
        const std::regex siteTag(R"re(\[Site "(g\d+)"\])re"), ecoTag(R"re(\[ECO "([A-E]))re");
        std::smatch m;
        for (std::string line; std::getline(lines, line);) {
            if (std::regex_search(line, m, siteTag)) site = m[1];
            if (std::regex_search(line, m, ecoTag)) theirs[site] = m.str(1)[0];
        }
    }
    std::size_t compared = 0, agreeing = 0;
    const std::regex site(R"re( (g\d+) )re");
    for (const char letter : std::string("ABCDE")) {
        const std::string range = std::string(1, letter) + "00-" + letter + "99";
        const ProgramRun run = gamesift({"-p", "0", "--min-plies", "0", "--eco", range, untagged});
        ASSERT_EQ(run.status, 0);
        for (auto it = std::sregex_iterator(run.out.begin(), run.out.end(), site);
             it != std::sregex_iterator(); ++it) {
            const auto found = theirs.find((*it)[1]);
            if (found == theirs.end()) continue;
            ++compared;
            if (found->second == letter) ++agreeing;
        }
    }
    EXPECT_GE(compared, 950u);
    EXPECT_GE(agreeing * 100, compared * 97) << agreeing << " of " << compared;
}

// A file of 16-ply lines gives nothing at the default length limit; with --min-plies 0 every line
// that is no repeat.
TEST_F(Selection, MinPliesZeroKeepsEveryLineThatIsNoRepeat) {
    const std::string lines = directory_ + "/lines.pgn";
    // 500 lines, the first 100 of them twice.
    const std::string randgames = std::string(RANDGAMES_BINARY) + " ";
    ASSERT_EQ(shell("(" + randgames + "400 9 16 --weighted; " + randgames +
                    "100 9 16 --weighted) > " + lines)
                  .status,
              0);
    const auto statistic = [](const ProgramRun& run, const std::string& name) {
        const std::size_t at = run.err.find("\n" + name + ": ");
        return at == std::string::npos ? -1 : std::stol(run.err.substr(at + name.size() + 3));
    };
    const ProgramRun fixed = gamesift({"--stats", lines});
    EXPECT_EQ(fixed.out, "");
    EXPECT_EQ(statistic(fixed, "games-printed"), 0);
    const ProgramRun any = gamesift({"--stats", "--min-plies", "0", lines});
    const long duplicates = statistic(any, "duplicates");
    EXPECT_EQ(duplicates, 100);
    EXPECT_EQ(statistic(any, "games-printed"), 500 - duplicates);
    EXPECT_EQ(entries(any.out), static_cast<std::size_t>(500 - duplicates));
    EXPECT_EQ(statistic(gamesift({"--stats", "--min-plies", "17", lines}), "games-printed"), 0);
    EXPECT_EQ(statistic(gamesift({"--stats", "--min-plies", "16", lines}), "games-printed"),
              500 - duplicates);
}

// Games not chosen are counted apart, and the counts still add up to the games read.
TEST_F(Selection, CountsTheGamesNotChosen) {
    const ProgramRun run = gamesift({"--stats", "--min-elo", "2000", export_});
    std::map<std::string, long> figures;
    std::istringstream lines(run.err);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t colon = line.find(": ");
        if (colon != std::string::npos)
            figures[line.substr(0, colon)] = std::stol(line.substr(colon + 2));
    }
    EXPECT_EQ(figures["games-read"], 3000);
    EXPECT_GT(figures["not-chosen"], 2000);
    EXPECT_EQ(figures["games-read"], figures["games-printed"] + figures["duplicates"] +
                                         figures["under-30-plies"] + figures["sampled-out"] +
                                         figures["left-out"] + figures["not-chosen"]);
    EXPECT_EQ(figures["games-printed"], static_cast<long>(entries(run.out)));
}

}  // namespace

// A value an option does not take ends the run before the file is opened: one line on standard
// error, nothing on standard output, status 255.
TEST(SelectionOptions, RefuseValuesTheyDoNotTake) {
    const struct {
        std::vector<std::string> words;
        const char* message;
    } cases[] = {
        {{"--time-control", "fast"},
         "Bad value for --time-control: \"fast\" (bullet, blitz, rapid, classical or "
         "correspondence, separated by commas)\n"},
        {{"--since", "2019.13.01"},
         "Bad value for --since: \"2019.13.01\" (a date YYYY, YYYY.MM or YYYY.MM.DD)\n"},
        {{"--tag", "Event Open"},
         "Bad value for --tag: \"Event Open\" (NAME OP VALUE with OP one of = != < <= > >= ~)\n"},
        {{"--min-elo", "high"}, "Bad value for --min-elo: \"high\" (a rating in digits)\n"},
        {{"--min-plies", "-1"},
         "Bad value for --min-plies: \"-1\" (a number of half-moves in digits)\n"},
        {{"--eco", "B99-B20"},
         "Bad value for --eco: \"B99-B20\" (ECO codes or ranges such as B20-B99,C60, separated "
         "by commas)\n"},
        {{"--result", "1-0,draw"},
         "Bad value for --result: \"1-0,draw\" (1-0, 0-1 or 1/2-1/2, separated by commas)\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = c.words;
        arguments.push_back("/nonexistent/games.pgn");
        const ProgramRun run = gamesift(arguments);
        EXPECT_EQ(run.status, 255) << c.words[0];
        EXPECT_EQ(run.out, "") << c.words[0];
        EXPECT_EQ(run.err, c.message) << c.words[0];
    }
    // Without a value word, as for the other options.
    const ProgramRun run = gamesift({"--eco"});
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.err, "Usage: gamesift -s <sample> -p <max ply> pgn_file\n");
}
