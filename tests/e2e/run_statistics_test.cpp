// The end-of-run statistics of the built program against a count the test makes itself, from how
// it put the file together: distinct games, repeats, short games, games cut at a move that cannot
// be played, with and without sampling; the same figures from the reading in order and the
// parallel reading. And the status line on a terminal: drawn there, never anywhere else, and the
// book source the same either way.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "e2e/run_program.h"

namespace {

// One game of the file, as the test made it.
struct MadeGame {
    std::string text;
    int plies = 0;     // moves the program records for it
    bool cut = false;  // ends at a move that cannot be played
    bool repeat = false;
    bool leftOut = false;  // from a set-up position or of another variant
};

// Distinct random games (30 to 80 plies), each as its own text.
std::vector<std::string> randomGames(int count, int seed) {
    std::string text;
    const std::string command =
        std::string(RANDGAMES_BINARY) + " " + std::to_string(count) + " " + std::to_string(seed);
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return {};
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    ::pclose(pipe);
    std::vector<std::string> games;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t next = text.find("\n[Event ", at + 1);
        next = next == std::string::npos ? text.size() : next + 1;
        games.push_back(text.substr(at, next - at));
        at = next;
    }
    return games;
}

// The moves of a game's text (words that are neither move numbers nor the result).
std::vector<std::string> movesOf(const std::string& game) {
    std::istringstream words(game.substr(game.find("\n\n") + 2));
    std::vector<std::string> moves;
    for (std::string word; words >> word;) {
        if (word.find('.') != std::string::npos || word == "*" || word == "1-0" || word == "0-1" ||
            word == "1/2-1/2")
            continue;
        moves.push_back(word);
    }
    return moves;
}

// The game's tags with the first `keep` of its moves, a text that is no move ("Zz9") when `cut`,
// and no result.
std::string shortened(const std::string& game, std::size_t keep, bool cut) {
    std::string text = game.substr(0, game.find("\n\n") + 2);
    const std::vector<std::string> moves = movesOf(game);
    for (std::size_t i = 0; i < keep && i < moves.size(); ++i) text += moves[i] + " ";
    text += cut ? "Zz9 *\n\n" : "*\n\n";
    return text;
}

// The game's tags with one more tag after the first, its moves unchanged.
std::string withTag(const std::string& game, const std::string& tag) {
    const std::size_t line = game.find('\n') + 1;
    return game.substr(0, line) + tag + "\n" + game.substr(line);
}

// A file of about 3 MB, large enough to be read in parallel: 6000 distinct games, then repeats of
// 40 of them, 30 short games, 10 games cut late (still long enough) and 10 cut early, and games
// left out: from a set-up position, of another variant, and a repeat of one of those.
std::vector<MadeGame> makeGames() {
    const std::vector<std::string> games = randomGames(6070, 77);
    std::vector<MadeGame> made;
    for (int i = 0; i < 6000; ++i)
        made.push_back({games[i], static_cast<int>(movesOf(games[i]).size()), false, false});
    for (int i = 100; i < 140; ++i)
        made.push_back({games[i], static_cast<int>(movesOf(games[i]).size()), false, true});
    auto cutDown = [&](int i, std::size_t keep, bool cut) {
        const std::size_t moves = movesOf(games[i]).size();
        made.push_back({shortened(games[i], keep, cut),
                        static_cast<int>(keep < moves ? keep : moves), cut, false});
    };
    for (int i = 6000; i < 6030; ++i) cutDown(i, 12, false);
    for (int i = 6030; i < 6040; ++i) cutDown(i, 32, true);
    for (int i = 6040; i < 6050; ++i) cutDown(i, 8, true);
    for (int i = 6050; i < 6060; ++i) {
        const std::string tag =
            i % 2 == 0 ? "[FEN \"8/8/8/4k3/8/8/8/4K2R w K - 0 1\"]" : "[Variant \"Chess960\"]";
        made.push_back({withTag(games[i], tag), 0, false, false, true});
    }
    made.push_back(
        {withTag(games[6050], "[FEN \"8/8/8/4k3/8/8/8/4K2R w K - 0 1\"]"), 0, false, false, true});
    // A FEN tag of the initial position changes nothing.
    made.push_back(
        {withTag(games[6060], "[FEN \"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\"]"),
         static_cast<int>(movesOf(games[6060]).size()), false, false});
    return made;
}

// The statistics lines of a run, without the two that measure time.
std::map<std::string, std::string> statistics(const std::string& err) {
    std::map<std::string, std::string> figures;
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t colon = line.find(": ");
        if (colon == std::string::npos || line.compare(0, 9, "Illegal m") == 0) continue;
        const std::string name = line.substr(0, colon);
        if (name != "seconds" && name != "games-per-second") figures[name] = line.substr(colon + 2);
    }
    return figures;
}

ProgramRun runWithThreads(const char* threads, const std::vector<std::string>& arguments) {
    ::setenv("GAMESIFT_THREADS", threads, 1);
    ProgramRun run = runProgram(GAMESIFT_BINARY, arguments);
    ::unsetenv("GAMESIFT_THREADS");
    return run;
}

}  // namespace

TEST(RunStatistics, CountWhatBecameOfEveryGame) {
    const std::vector<MadeGame> games = makeGames();
    ASSERT_EQ(games.size(), 6102u);
    std::string file;
    for (const MadeGame& game : games) file += game.text;
    const std::string dir = makeTempDirectory();
    const std::string path = dir + "/games.pgn";
    writeFile(path, file);
    ASSERT_GT(file.size(), 2u << 20) << "too small to be read in parallel";

    for (const int sample : {0, 30}) {
        SCOPED_TRACE("-s " + std::to_string(sample));
        // The count the program should make, in file order, as the filter and the sampling go.
        std::map<std::string, long> expected;
        int accumulator = 0;
        for (const MadeGame& game : games) {
            ++expected["games-read"];
            if (game.leftOut) {
                ++expected["left-out"];
                continue;
            }
            if (game.cut) ++expected["cut-at-illegal-move"];
            if (game.repeat) {
                ++expected["duplicates"];
                continue;
            }
            ++expected["games-remembered"];
            if (game.plies < 30) {
                ++expected["under-30-plies"];
                continue;
            }
            if (sample != 0) {
                accumulator += sample;
                if (accumulator < 100) {
                    ++expected["sampled-out"];
                    continue;
                }
                accumulator %= 100;
            }
            ++expected["games-printed"];
            expected["plies-printed"] += game.plies < 40 ? game.plies : 40;
        }

        const std::vector<std::string> arguments = {"--stats", "-s", std::to_string(sample), path};
        const ProgramRun inOrder = runWithThreads("1", arguments);
        const ProgramRun parallel = runWithThreads("4", arguments);
        ASSERT_EQ(inOrder.status, 0);
        EXPECT_EQ(parallel.status, 0);
        EXPECT_EQ(parallel.out, inOrder.out);
        const std::map<std::string, std::string> figures = statistics(inOrder.err);
        EXPECT_EQ(statistics(parallel.err), figures);
        for (const char* name :
             {"games-read", "games-printed", "duplicates", "under-30-plies", "sampled-out",
              "cut-at-illegal-move", "left-out", "plies-printed", "games-remembered"}) {
            SCOPED_TRACE(name);
            ASSERT_EQ(figures.count(name), 1u) << inOrder.err;
            EXPECT_EQ(figures.at(name), std::to_string(expected[name]));
        }
        EXPECT_EQ(figures.at("unrecognized-characters"), "0");
        EXPECT_EQ(figures.at("bytes-read"), std::to_string(file.size()));
        // The book source holds what the figures say.
        std::size_t entries = 0;
        for (std::size_t at = 0; (at = inOrder.out.find("-\n;", at)) != std::string::npos; ++at)
            ++entries;
        EXPECT_EQ(std::to_string(entries), figures.at("games-printed"));
    }
    removeTree(dir);
}

namespace {

// A run with standard error on a pseudo-terminal and standard output into a file, reading games
// from a pipe that pauses for a second half-way, so that the run lasts long enough for the status
// line. Returns what the terminal received; `out` gets standard output.
std::string runOnTerminal(const std::string& first, const std::string& second,
                          const std::vector<std::string>& options, std::string& out) {
    int terminal = -1;
    int side = -1;
    if (::openpty(&terminal, &side, nullptr, nullptr, nullptr) != 0) return "no pty";
    int input[2];
    if (::pipe(input) != 0) return "no pipe";
    char outName[] = "/tmp/gamesift-progress-XXXXXX";
    const int outFile = ::mkstemp(outName);
    ::unlink(outName);

    std::vector<std::string> words = {GAMESIFT_BINARY};
    words.insert(words.end(), options.begin(), options.end());
    words.push_back("/dev/stdin");
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(input[0], 0);
        ::dup2(outFile, 1);
        ::dup2(side, 2);
        for (int fd = 3; fd < 1024; ++fd) ::close(fd);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(input[0]);
    ::close(side);
    std::string seen;
    auto drain = [&](int milliseconds) {
        pollfd wanted{terminal, POLLIN, 0};
        while (::poll(&wanted, 1, milliseconds) > 0) {
            char buffer[4096];
            const ssize_t n = ::read(terminal, buffer, sizeof buffer);
            if (n <= 0) break;
            seen.append(buffer, static_cast<std::size_t>(n));
        }
    };
    [[maybe_unused]] ssize_t put = ::write(input[1], first.data(), first.size());
    drain(1200);
    put = ::write(input[1], second.data(), second.size());
    ::close(input[1]);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) drain(50);
    drain(0);
    ::close(terminal);
    out.clear();
    ::lseek(outFile, 0, SEEK_SET);
    char buffer[65536];
    for (ssize_t n; (n = ::read(outFile, buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(n));
    ::close(outFile);
    return seen;
}

}  // namespace

TEST(ProgressLine, DrawnOnATerminalOnlyAndTheBookSourceUnchanged) {
    const std::vector<std::string> games = randomGames(200, 5);
    std::string first, second;
    for (std::size_t i = 0; i < games.size(); ++i) (i < 100 ? first : second) += games[i];
    // A line on standard error in the middle, which the status line must make way for.
    first += "[Event \"x\"]\n1. e4 @ e5 *\n\n";

    std::string withLine;
    const std::string terminal = runOnTerminal(first, second, {}, withLine);
    EXPECT_NE(terminal.find(" games: "), std::string::npos) << terminal;
    EXPECT_NE(terminal.find("Unrecognized text: @"), std::string::npos) << terminal;
    // Erased at the end: the last thing on the terminal is a blanked line.
    EXPECT_EQ(terminal.back(), '\r');

    std::string without;
    const std::string quiet = runOnTerminal(first, second, {"--no-progress"}, without);
    EXPECT_EQ(quiet.find(" games: "), std::string::npos) << quiet;
    EXPECT_NE(quiet.find("Unrecognized text: @"), std::string::npos);

    // Standard error into a file: no status line, and the same book source every time.
    const std::string dir = makeTempDirectory();
    writeFile(dir + "/games.pgn", first + second);
    const ProgramRun plain = runProgram(GAMESIFT_BINARY, {dir + "/games.pgn"});
    EXPECT_EQ(plain.err, "Unrecognized text: @\n");
    EXPECT_EQ(withLine, plain.out);
    EXPECT_EQ(without, plain.out);
    removeTree(dir);
}
