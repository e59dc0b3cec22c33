// The files of --polyglot and --pgn made by the built program: the book against polyglot's
// make-book on the same games (skipped when polyglot is absent), the PGN file read back by
// gamesift, a book of many runs, --no-source, and the files on a run that fails.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "e2e/run_program.h"

namespace {

std::string contentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool readable(const std::string& path) { return ::access(path.c_str(), R_OK) == 0; }

std::string corpusFile(const char* name) { return std::string(GAMESIFT_CORPUS_DIR) + "/" + name; }

std::string polyglot() {
    const std::string path = GAMESIFT_POLYGLOT;
    return ::access(path.c_str(), X_OK) == 0 ? path : "";
}

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A server's export: the games of a collection with the tags of online play and clock comments,
// whose "[" starts a game where gamesift reads it, so that some games are cut.
std::string serverExport(const std::string& games) {
    std::string out;
    int game = 0;
    for (const std::string& line : linesOf(games)) {
        out += line + "\n";
        if (line.rfind("[Event ", 0) == 0) {
            ++game;
            out += "[UTCDate \"2024.03.0" + std::to_string(game % 9 + 1) +
                   "\"]\n[UTCTime \"12:00:00\"]\n[WhiteElo \"" + std::to_string(1500 + game) +
                   "\"]\n[BlackElo \"1720\"]\n[TimeControl \"180+2\"]\n";
        } else if (game % 7 == 3 && line.rfind("1. ", 0) == 0) {
            out += "{ [%clk 0:03:00] }\n";
        }
    }
    return out;
}

class BookFiles : public ::testing::Test {
  protected:
    void SetUp() override { dir_ = makeTempDirectory(); }
    void TearDown() override { removeTree(dir_); }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    std::string dir_;
};

}  // namespace

// Given the games of the PGN file, the book is polyglot make-book's, byte for byte, with each of
// the options of the same names and with another ply limit.
TEST_F(BookFiles, TheBookIsPolyglotsOfTheSameGames) {
    if (polyglot().empty()) GTEST_SKIP() << "no polyglot";
    const std::string historical = corpusFile("historical.pgn");
    if (!readable(historical)) GTEST_SKIP() << "no " << historical;
    writeFile(path("server.pgn"), serverExport(contentsOf(historical)));
    struct Case {
        std::string input;
        const char* options;          // gamesift's
        const char* polyglotOptions;  // make-book's
    };
    const std::string annotated = corpusFile("annotated.pgn");
    const std::string masters = corpusFile("masters.pgn");
    const std::vector<Case> cases = {
        {annotated, "", "-max-ply 40"},
        {annotated, "--min-game 1", "-max-ply 40 -min-game 1"},
        {annotated, "--min-game 1 --min-score 50", "-max-ply 40 -min-game 1 -min-score 50"},
        {annotated, "--min-game 1 --only-white", "-max-ply 40 -min-game 1 -only-white"},
        {annotated, "--min-game 1 --only-black", "-max-ply 40 -min-game 1 -only-black"},
        {annotated, "--min-game 1 --uniform", "-max-ply 40 -min-game 1 -uniform"},
        {annotated, "-p 12", "-max-ply 12"},
        {path("server.pgn"), "--min-game 1", "-max-ply 40 -min-game 1"},
        {masters, "", "-max-ply 40"},
        {masters, "--min-game 1 -p 12 --min-score 60", "-max-ply 12 -min-game 1 -min-score 60"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input + " " + c.options);
        if (!readable(c.input)) continue;
        std::vector<std::string> arguments = {"--no-source", "--pgn", path("k.pgn"), "--polyglot",
                                              path("a.bin")};
        for (const std::string& word : words(c.options)) arguments.push_back(word);
        arguments.push_back(c.input);
        ASSERT_EQ(runProgram(GAMESIFT_BINARY, arguments).status, 0);
        std::vector<std::string> reference = {"make-book", "-pgn", path("k.pgn"), "-bin",
                                              path("b.bin")};
        for (const std::string& word : words(c.polyglotOptions)) reference.push_back(word);
        ASSERT_EQ(runProgram(polyglot(), reference, dir_).status, 0);
        const std::string book = contentsOf(path("a.bin"));
        EXPECT_FALSE(book.empty());
        EXPECT_TRUE(book == contentsOf(path("b.bin")))
            << book.size() << " bytes against " << contentsOf(path("b.bin")).size();
    }
}

// A result in a description that the export writes as another: none, or a token of another form.
const std::regex OddResult(R"(\(\)|\((?!1-0\)|0-1\)|1/2-1/2\))[^()]*[-/][^()]*\))");

// gamesift reads its PGN file back to the same book source, every game printed, but where the
// exported game cannot carry what the first reading gave: the "Illegal move" lines of the cut
// games, the empty parentheses of a result that became "*", a backslash read back doubled.
TEST_F(BookFiles, ThePgnFileReadsBackToTheSameBookSource) {
    for (const char* name : {"annotated.pgn", "historical.pgn"}) {
        SCOPED_TRACE(name);
        const std::string input = corpusFile(name);
        if (!readable(input)) GTEST_SKIP() << "no " << input;
        const ProgramRun first =
            runProgram(GAMESIFT_BINARY, {"--stats", "--pgn", path("k.pgn"), input});
        ASSERT_EQ(first.status, 0);
        const ProgramRun again = runProgram(GAMESIFT_BINARY, {"--stats", path("k.pgn")});
        ASSERT_EQ(again.status, 0);
        std::vector<std::string> expected;
        for (const std::string& line : linesOf(first.out)) {
            if (line.rfind("Illegal move: ", 0) != 0) expected.push_back(line);
        }
        const std::vector<std::string> lines = linesOf(again.out);
        ASSERT_EQ(lines.size(), expected.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i] == expected[i]) continue;
            // Only a description may differ, and only for one of those reasons, or a missing
            // White tag, which the export gives as "?" (and the description then names).
            const std::string& line = expected[i];
            const bool explained = std::regex_search(line, OddResult) ||
                                   line.find('\\') != std::string::npos ||
                                   lines[i].rfind("; ?-", 0) == 0;
            EXPECT_TRUE(line.rfind("; ", 0) == 0 && explained) << line << "\n" << lines[i];
        }
        auto count = [](const std::string& err, const std::string& stat) {
            const std::string text = "\n" + err;
            const std::size_t at = text.find("\n" + stat + ": ");
            return at == std::string::npos
                       ? std::string("none")
                       : text.substr(at + stat.size() + 3,
                                     text.find('\n', at + 1) - at - stat.size() - 3);
        };
        EXPECT_EQ(count(again.err, "games-read"), count(first.err, "games-printed"));
        EXPECT_EQ(count(again.err, "games-printed"), count(first.err, "games-printed"));
        EXPECT_EQ(count(again.err, "unrecognized-characters"), "0");
        EXPECT_EQ(count(again.err, "cut-at-illegal-move"), "0");
    }
}

// A book whose plies go to many temporary runs is the one made in memory; the runs leave nothing
// behind. --no-source writes nothing to standard output and changes neither the files nor the
// statistics.
TEST_F(BookFiles, ManyRunsAndNoSourceChangeNothing) {
    const std::string input = corpusFile("masters.pgn");
    if (!readable(input)) GTEST_SKIP() << "no " << input;
    const ProgramRun inMemory = runProgram(
        GAMESIFT_BINARY,
        {"--stats", "--min-game", "1", "--polyglot", path("m.bin"), "--pgn", path("m.pgn"), input});
    ASSERT_EQ(inMemory.status, 0);
    const ProgramRun spilled = runProgram(
        GAMESIFT_BINARY, {"--stats", "--no-source", "--book-memory", "1", "--min-game", "1",
                          "--polyglot", path("s.bin"), "--pgn", path("s.pgn"), input});
    ASSERT_EQ(spilled.status, 0);
    EXPECT_TRUE(contentsOf(path("m.bin")) == contentsOf(path("s.bin")));
    EXPECT_TRUE(contentsOf(path("m.pgn")) == contentsOf(path("s.pgn")));
    EXPECT_GT(contentsOf(path("m.bin")).size(), 1u << 20);
    EXPECT_EQ(spilled.out, "");
    EXPECT_FALSE(inMemory.out.empty());
    auto withoutTime = [](const std::string& err) {
        std::string kept;
        for (const std::string& line : linesOf(err)) {
            if (line.rfind("seconds:", 0) != 0 && line.rfind("games-per-second:", 0) != 0)
                kept += line + "\n";
        }
        return kept;
    };
    EXPECT_EQ(withoutTime(spilled.err), withoutTime(inMemory.err));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"m.bin", "m.pgn", "s.bin", "s.pgn"}));
}

// A file that cannot be made or named ends the run with its name and status 1; no file is left
// under a name asked for, nor a temporary one, and a file already there is kept as it was.
TEST_F(BookFiles, AFileThatCannotBeWrittenFailsTheRun) {
    writeFile(path("games.pgn"), contentsOf(std::string(GAMESIFT_SOURCE_DIR) + "/data/sample.pgn"));
    writeFile(path("k.pgn"), "kept");
    std::filesystem::create_directory(path("taken"));
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"--pgn", path("k.pgn"), "--polyglot", path("none/b.bin")},
         "write error: " + path("none/b.bin") + ": No such file or directory\n"},
        {{"--polyglot", path("b.bin"), "--pgn", path("taken")},
         "write error: " + path("taken") + ": Is a directory\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        arguments.push_back(path("games.pgn"));
        const ProgramRun run = runProgram(GAMESIFT_BINARY, arguments);
        EXPECT_EQ(run.status, 1);
        // After the diagnostics of the games, when the file fails at the end.
        EXPECT_TRUE(
            run.err.size() >= c.message.size() &&
            run.err.compare(run.err.size() - c.message.size(), c.message.size(), c.message) == 0)
            << run.err;
    }
    EXPECT_EQ(contentsOf(path("k.pgn")), "kept");
    EXPECT_TRUE(std::filesystem::is_directory(path("taken")));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"games.pgn", "k.pgn", "taken"}));
}

// A name that is no regular file (a pipe here, as /dev/stdout or /dev/null may be) is written as
// it is, not replaced by a file; a link to a file stays a link, and the file it names is replaced.
TEST_F(BookFiles, APipeOrALinkIsWrittenThroughNotReplaced) {
    writeFile(path("games.pgn"), contentsOf(std::string(GAMESIFT_SOURCE_DIR) + "/data/sample.pgn"));
    const ProgramRun plain =
        runProgram(GAMESIFT_BINARY, {"--no-source", "--pgn", path("plain.pgn"), path("games.pgn")});
    ASSERT_EQ(plain.status, 0);
    ASSERT_FALSE(contentsOf(path("plain.pgn")).empty());

    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    // The reader gives up in time should the pipe never be opened for writing.
    const std::string command = "timeout 30 cat '" + path("pipe") + "' > '" + path("read.pgn") +
                                "' & '" + std::string(GAMESIFT_BINARY) + "' --no-source --pgn '" +
                                path("pipe") + "' '" + path("games.pgn") + "'; status=$?; wait; " +
                                "exit $status";
    const int status = std::system(("bash -c \"" + command + "\"").c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(std::filesystem::is_fifo(path("pipe")));
    EXPECT_TRUE(contentsOf(path("read.pgn")) == contentsOf(path("plain.pgn")));

    writeFile(path("old.pgn"), "old");
    std::filesystem::create_symlink(path("old.pgn"), path("link.pgn"));
    const ProgramRun linked =
        runProgram(GAMESIFT_BINARY, {"--no-source", "--pgn", path("link.pgn"), path("games.pgn")});
    EXPECT_EQ(linked.status, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(path("link.pgn")));
    EXPECT_TRUE(contentsOf(path("old.pgn")) == contentsOf(path("plain.pgn")));
}

// A write that fails part-way (here a file size limit, as a full device would refuse it) ends the
// run with the file's name, and leaves no file of the run behind.
TEST_F(BookFiles, AWriteThatFailsPartWayLeavesNoFile) {
    const std::string input = corpusFile("masters.pgn");
    if (!readable(input)) GTEST_SKIP() << "no " << input;
    const std::string command = "ulimit -f 200; trap '' XFSZ; '" + std::string(GAMESIFT_BINARY) +
                                "' --no-source --pgn '" + path("k.pgn") + "' --polyglot '" +
                                path("b.bin") + "' '" + input + "' 2> '" + path("err.txt") + "'";
    const int status = std::system(("bash -c \"" + command + "\"").c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_EQ(contentsOf(path("err.txt")), "write error: " + path("k.pgn") + ": File too large\n");
    std::filesystem::remove(path("err.txt"));
    EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

// A reader of the book source that goes away ends the run by SIGPIPE, and the files it was
// writing go with it.
TEST_F(BookFiles, AClosedPipeLeavesNoFile) {
    const std::string input = corpusFile("masters.pgn");
    if (!readable(input)) GTEST_SKIP() << "no " << input;
    const std::string command = "'" + std::string(GAMESIFT_BINARY) + "' --pgn '" + path("k.pgn") +
                                "' --polyglot '" + path("b.bin") + "' '" + input +
                                "' | head -c 10 > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir_));
}
