// The built program's book source, end to end: the choice of games, the output format, sampling
// and what happens when standard output fails.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/run_program.h"
#include "program/driver.h"
#include "support/stream_text.h"

static std::string fixture(const char* name) {
    return std::string(GAMESIFT_SOURCE_DIR) + "/tests/e2e/data/" + name;
}

static std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

static ProgramRun gamesift(const std::vector<std::string>& arguments) {
    return runProgram(GAMESIFT_BINARY, arguments);
}

// What choice.pgn prints with the default ply limit: the first game, the game of exactly thirty
// plies, the game cut by an illegal move and the game with promotion, castling and en passant. The
// copy of the first game and the game of 29 plies are dropped.
static const char* const ChoiceOutput =
    "-\n"
    "; North, A.-South, B. Autumn Open Rivertown (5) 1998 (1-0) [C50]\n"
    "e4 e5 Nf3 Nc6 Bc4 Bc5 c3 Nf6 d4 exd4 cxd4 Bb4+ Bd2 Bxd2+ Nbxd2 d5 exd5\n"
    "Nxd5 Qb3 Nce7 O-O O-O Rfe1 c6 a4 Qb6 Qxb6 axb6 Ne4 Bf5 Ng3 Bg6 Ne5 Rfd8\n"
    "Nxg6 hxg6 Ne4 Kf8 Nc5 Nf5\n"
    "-\n"
    "; Italian Lines Club (1/2-1/2)\n"
    "e4 e5 Nf3 Nc6 Bc4 Bc5 c3 Nf6 d4 exd4 cxd4 Bb4+ Bd2 Bxd2+ Nbxd2 d5 exd5 Ne7\n"
    "O-O O-O Re1 Nexd5 Qb3 c6 Ne4 Bf5 Nc5 b6 Na6 Qd6\n"
    "Illegal move: Qxh7\n"
    "-\n"
    "; X-Y Cut ()\n"
    "e4 e5 Nf3 Nc6 Bc4 Bc5 c3 Nf6 d4 exd4 cxd4 Bb4+ Bd2 Bxd2+ Nbxd2 d5 exd5 Ne7\n"
    "O-O O-O Re1 Nexd5 Qb3 c6 Ne4 Bf5 Nc5 b6 Na6 Qd6 Ne5 Rfe8\n"
    "-\n"
    "; W-B Nowhere (1-0) [A40]\n"
    "d4 e5 dxe5 f6 exf6 Nxf6 Nf3 d5 Bg5 Be7 Nc3 O-O Qd2 c5 O-O-O d4 e4 dxe3\n"
    "Qxe3 Nc6 Bc4+ Kh8 h4 b5 Bxb5 Qa5 Bxc6 Qxa2 Bxa8 c4 Ne4 c3 Nxf6 cxb2+ Kd2\n"
    "b1=Q Rxb1 Qxb1 Nxh7 Kxh7\n";

TEST(BookOutputTest, ChoosesAndPrintsGames) {
    ProgramRun run = gamesift({fixture("choice.pgn")});
    EXPECT_EQ(run.out, ChoiceOutput);
    EXPECT_EQ(run.err, "Illegal move: Qxh7\n");
    EXPECT_EQ(run.status, 0);
}

TEST(BookOutputTest, PlyLimit) {
    ProgramRun none = gamesift({"-p", "0", fixture("choice.pgn")});
    EXPECT_EQ(none.out,
              "-\n; North, A.-South, B. Autumn Open Rivertown (5) 1998 (1-0) [C50]\n\n"
              "-\n; Italian Lines Club (1/2-1/2)\n\n"
              "Illegal move: Qxh7\n"
              "-\n; X-Y Cut ()\n\n"
              "-\n; W-B Nowhere (1-0) [A40]\n\n");
    EXPECT_EQ(none.status, 0);

    // The whole of the last game, up to its mate.
    ProgramRun all = gamesift({"-p", "60", fixture("choice.pgn")});
    const std::string lastGame =
        "-\n"
        "; W-B Nowhere (1-0) [A40]\n"
        "d4 e5 dxe5 f6 exf6 Nxf6 Nf3 d5 Bg5 Be7 Nc3 O-O Qd2 c5 O-O-O d4 e4 dxe3\n"
        "Qxe3 Nc6 Bc4+ Kh8 h4 b5 Bxb5 Qa5 Bxc6 Qxa2 Bxa8 c4 Ne4 c3 Nxf6 cxb2+ Kd2\n"
        "b1=Q Rxb1 Qxb1 Nxh7 Kxh7 Bxe7 Qxh1 Bxf8 Qd1+ Kxd1 Bg4 Qe4+ Kg8 Qxg4 Kxf8\n"
        "Qxg7+ Ke8 Bc6+ Kd8 Qd7#\n";
    ASSERT_GE(all.out.size(), lastGame.size());
    EXPECT_EQ(all.out.substr(all.out.size() - lastGame.size()), lastGame);
}

// Ten new games of 31 plies, told apart by their last move and their Round tag; `repeatFirst`
// puts a copy of the first game right after it.
static std::string tenGames(bool repeatFirst) {
    static const char* const Opening =
        "1. e4 e5 2. Nf3 Nc6 3. Bc4 Bc5 4. c3 Nf6 5. d4 exd4 6. cxd4 Bb4+ 7. Bd2 Bxd2+ 8. Nbxd2 d5 "
        "9. exd5 Ne7 10. O-O O-O 11. Re1 Nexd5 12. Qb3 c6 13. Ne4 Bf5 14. Nc5 b6 15. Na6 Qd6 16. ";
    static const char* const LastMoves[] = {"a3", "a4",   "h3",   "h4",  "g3",
                                            "g4", "Rac1", "Rad1", "Qc2", "Ne5"};
    std::string text;
    for (int i = 0; i < 10; ++i) {
        std::string game = "[Event \"Ten\"]\n[Round \"" + std::to_string(i + 1) + "\"]\n\n" +
                           Opening + LastMoves[i] + " *\n\n";
        text += game;
        if (repeatFirst && i == 0) text += game;
    }
    return text;
}

// The rounds that a run prints, in order (their descriptions read ";  Ten (round) ()").
static std::vector<int> printedRounds(const std::string& out) {
    static const std::string Prefix = "\n;  Ten (";
    std::vector<int> rounds;
    for (size_t at = out.find(Prefix); at != std::string::npos; at = out.find(Prefix, at + 1))
        rounds.push_back(std::atoi(out.c_str() + at + Prefix.size()));
    return rounds;
}

TEST(BookOutputTest, Sampling) {
    std::string dir = makeTempDirectory();
    writeFile(dir + "/ten.pgn", tenGames(false));
    writeFile(dir + "/ten-repeated.pgn", tenGames(true));
    struct Case {
        const char* file;
        const char* percent;
        std::vector<int> rounds;
    };
    const Case cases[] = {
        {"ten.pgn", "0", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"ten.pgn", "30", {4, 7, 10}},
        {"ten.pgn", "50", {2, 4, 6, 8, 10}},
        {"ten.pgn", "100", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"ten.pgn", "2147483647", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"ten.pgn", "-5", {}},
        {"ten.pgn", "-99999999999", {}},
        // The copy of the first game neither prints nor moves the accumulator.
        {"ten-repeated.pgn", "0", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"ten-repeated.pgn", "30", {4, 7, 10}},
        {"ten-repeated.pgn", "50", {2, 4, 6, 8, 10}},
    };
    for (const Case& c : cases) {
        ProgramRun run = gamesift({"-s", c.percent, dir + "/" + c.file});
        EXPECT_EQ(printedRounds(run.out), c.rounds) << c.file << " -s " << c.percent;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.status, 0);
    }
    removeTree(dir);
}

// Runs a shell line; answers its exit status.
static int shell(const std::string& line) {
    int raw = std::system(line.c_str());
    return raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(BookOutputTest, FullDiskIsAWriteError) {
    std::string dir = makeTempDirectory();
    int status = shell(std::string("'") + GAMESIFT_BINARY + "' '" + fixture("choice.pgn") +
                       "' >/dev/full 2>'" + dir + "/err'");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(readAll(dir + "/err"), "write error: No space left on device\n");
    removeTree(dir);
}

// A file whose every game echoes an illegal move on standard output: plenty of output to cut.
static std::string manyIllegalMoves() {
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "[Event \"E\"]\n1. e4 Zz9 *\n";
    return text;
}

TEST(BookOutputTest, ClosedPipeEndsQuietly) {
    std::string dir = makeTempDirectory();
    writeFile(dir + "/many.pgn", manyIllegalMoves());
    for (const char* signalSetting : {"", "trap '' PIPE; "}) {
        // The first line comes through; then the reader is gone.
        std::string line = std::string("(") + signalSetting + "'" + GAMESIFT_BINARY + "' '" + dir +
                           "/many.pgn' 2>'" + dir + "/err'; echo $? >'" + dir +
                           "/status') | head -1 >'" + dir + "/out'";
        ASSERT_EQ(shell(line), 0);
        EXPECT_EQ(readAll(dir + "/out"), "Illegal move: Zz9\n");
        std::string err = readAll(dir + "/err");
        EXPECT_EQ(err.find("write error"), std::string::npos) << signalSetting;
        // It stopped at once instead of reading the rest of the file.
        EXPECT_LT(err.size(), 20000 * std::string("Illegal move: Zz9\n").size()) << signalSetting;
        int status = std::atoi(readAll(dir + "/status").c_str());
        // Ended by the signal, or (with the signal ignored) by status 1 after EPIPE.
        if (*signalSetting == '\0') {
            EXPECT_EQ(status, 128 + SIGPIPE);
        } else {
            EXPECT_EQ(status, 1);
        }
    }
    removeTree(dir);
}

TEST(BookOutputTest, EveryRunStartsWithAnEmptyFilterAndAccumulator) {
    std::string dir = makeTempDirectory();
    writeFile(dir + "/ten.pgn", tenGames(true));
    const std::string file = dir + "/ten.pgn";
    const char* const argv[] = {"gamesift", "-s", "30", file.c_str(), nullptr};
    std::string first;
    for (int run = 0; run < 3; ++run) {
        FILE* out = std::tmpfile();
        FILE* err = std::tmpfile();
        ASSERT_NE(out, nullptr);
        ASSERT_NE(err, nullptr);
        EXPECT_EQ(runGamesift(4, argv, out, err), 0);
        std::string printed = contents(out);
        EXPECT_EQ(printedRounds(printed), (std::vector<int>{4, 7, 10})) << "run " << run;
        if (run == 0) first = printed;
        EXPECT_EQ(printed, first);
        EXPECT_EQ(contents(err), "");
        std::fclose(out);
        std::fclose(err);
    }
    removeTree(dir);
}
