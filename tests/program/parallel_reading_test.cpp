// The parallel reading must write what the reading in order writes: the same lines on both
// streams, in the same order across them, and the same status, whatever the input and wherever
// its chunks end. Each case runs the reading in order and the parallel reading (with one and with
// several workers, and chunks of many sizes, down to one byte, so that chunk edges fall inside
// tags, comments, moves, results, CRLF pairs and NULs) on the same text, and compares.
#include "program/parallel_reading.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "engine/eco/eco_table.h"
#include "input/byte_source.h"
#include "program/driver.h"
#include "support/pausing_source.h"
#include "support/stream_text.h"

namespace {

struct Written {
    std::string out;
    std::string err;
    std::string both;  // the two streams as one file receives them (2>&1)
    int status = -1;
};

// How a parallel run is set up: 0 workers means the reading in order.
struct Way {
    int workers = 0;
    std::size_t chunkSize = 0;
    std::size_t piece = ~std::size_t{0};
    int threadLimit = -1;
};

std::string describe(const Way& way) {
    return std::to_string(way.workers) + " workers, chunks of " + std::to_string(way.chunkSize) +
           (way.piece != ~std::size_t{0} ? ", pieces of " + std::to_string(way.piece) : "") +
           (way.threadLimit >= 0 ? ", at most " + std::to_string(way.threadLimit) + " threads"
                                 : "");
}

int readWith(const std::string& text, const Settings& settings, const Way& way, FILE* out,
             FILE* err) {
    if (way.workers == 0) {
        MemorySource source(text.data(), text.size(), 4096);
        return readGames(source, settings, out, err);
    }
    PausingSource source(text, way.piece);
    ParallelPlan plan;
    plan.workers = way.workers;
    plan.chunkSize = way.chunkSize;
    plan.threadLimit = way.threadLimit;
    plan.source = &source;
    const std::optional<int> status = readGamesInParallel(settings, out, err, plan);
    return status ? *status : -100;
}

Written runOn(const std::string& text, const Settings& settings, const Way& way) {
    Written written;
    FILE* out = std::tmpfile();
    FILE* err = std::tmpfile();
    FILE* both = std::tmpfile();
    EXPECT_TRUE(out != nullptr && err != nullptr && both != nullptr);
    written.status = readWith(text, settings, way, out, err);
    EXPECT_EQ(readWith(text, settings, way, both, both), written.status);
    written.out = contents(out);
    written.err = contents(err);
    written.both = contents(both);
    std::fclose(out);
    std::fclose(err);
    std::fclose(both);
    return written;
}

// The text without the statistics' lines that tell how long the run took.
std::string untimed(const std::string& text) {
    std::string kept;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("seconds: ") || line.starts_with("games-per-second: ")) continue;
        kept += line + '\n';
    }
    return kept;
}

void expectSame(const Written& got, const Written& expected) {
    EXPECT_EQ(got.status, expected.status);
    EXPECT_EQ(untimed(got.err), untimed(expected.err));
    EXPECT_EQ(got.out, expected.out);
    EXPECT_EQ(untimed(got.both), untimed(expected.both));
}

// Checks the parallel reading, set up in several ways, against the reading in order.
void expectSameAsInOrder(const std::string& text, const Settings& settings = Settings{},
                         std::vector<Way> ways = {}) {
    if (ways.empty()) ways = {{1, 7}, {3, 1}, {3, 13}, {2, 64, 5}, {4, 4096}};
    const Written expected = runOn(text, settings, Way{});
    for (const Way& way : ways) {
        SCOPED_TRACE(describe(way));
        expectSame(runOn(text, settings, way), expected);
        if (::testing::Test::HasFailure()) return;
    }
}

std::string sampleGames() {
    std::ifstream file(GAMESIFT_SOURCE_DIR "/data/sample.pgn", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Forty inputs put together at random from the pieces, each read in order and in parallel (one
// worker with chunks of a random size, and more workers with chunks of 5 and 211 bytes).
void expectSameOnRandomMixes(const std::string* pieces, std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> pick(0, count - 1);
    for (int round = 0; round < 40; ++round) {
        std::string text;
        const int length = 1 + static_cast<int>(random() % 40);
        for (int i = 0; i < length; ++i) text += pieces[pick(random)];
        SCOPED_TRACE("round " + std::to_string(round));
        const int chunk = 1 + static_cast<int>(random() % 300);
        expectSameAsInOrder(text, Settings{static_cast<int>(random() % 50), 0},
                            {{1, static_cast<std::size_t>(chunk)}, {3, 5, 3}, {4, 211}});
    }
}

// The sample games with their comments taken out, to be put in one.
std::string gamesWithoutComments() {
    std::string text = sampleGames();
    std::erase_if(text, [](char c) { return c == '{' || c == '}'; });
    return text;
}

std::string repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

const std::string Game =
    "[Event \"E\"]\n[White \"W\"]\n[Black \"B\"]\n\n"
    "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 6. Re1 b5 7. Bb3 d6 "
    "8. c3 O-O 9. h3 Nb8 10. d4 Nbd7 11. Nbd2 Bb7 12. Bc2 Re8 13. Nf1 Bf8 "
    "14. Ng3 g6 15. a4 c5 16. d5 c4 1-0\n\n";
const std::string Other =
    "[Event \"F\"]\r\n1. d4 d5 2. c4 e6 3. Nc3 Nf6 4. Bg5 Be7 5. e3 O-O "
    "6. Nf3 h6 7. Bh4 b6 8. cxd5 Nxd5 9. Bxe7 Qxe7 10. Nxd5 exd5\r\n"
    "11. Rc1 Be6 12. Qa4 c5 13. Qa3 Rc8 14. Bb5 a6 15. dxc5 bxc5 0-1\r\n\r\n";

}  // namespace

// Inputs where a game ends before its result or runs into the next: missing results, a "[" in a
// comment, a result or loose text after a move that cannot be played, the end of the input in
// every place, text outside games, NULs.
TEST(ParallelReading, GivesTheReadingInOrdersOutputOnGamesThatEndOddly) {
    const std::string cases[] = {
        Game + Other + Game,
        "[Event \"A\"]\n1. e4 e5 2. Nf3\n" + Other + Game + Other,
        "[Event \"A\"]\n1. e4 Ke5 {see [the note]} 2. d4 1-0\n" + Other,
        "[Event \"A\"]\n1. e4 Ke5 2. d4 1-0[Event \"Z\"] 1. d4 *\n" + Game,
        "[Event \"A\"]\n1. e4 Ke5 [ 2. d4 ] 1-0\n" + Other + Game,
        "[Event \"A\"]\n1. e4 e5 {\n[a] before} 2. Qh5 Ke7 3. Qxe5# 1-0\n" + Other,
        "[Event \"A\"]\n1. e4 [ e5 2. Kxe8 1-0\n" + Other,
        Other + "[Event \"A\"]\n1. e4 e5 2. Ke3",
        Other + "[Event \"A\"]\n1. e4 e5 2. Ke3 ",
        Other + "[Event \"A\"]\n1. e4 Ke5 Nf3",
        Other + "[Event \"A\"]\n1. e4 e5 Qq9 [",
        Other + "[Event \"A\"]\n1. e4 e5 1-0",
        Other + "[Event \"A\"]\n1. e4 Ke5 {unclosed [",
        "junk @ [ ] {x} " + Other + "@@ 1-0 [Site \"s\"] e4 " + Game,
        std::string("[Event \"A\"]\n1. e4 \0 e5 Kk\0 [x] 1-0\n", 34) + Other,
        "",
        "[",
        "1-0",
        "\n\n\n",
        "e4 Ke5 [Event \"B\"] 1. d4 *",
        // Games without results, one after another, each running into the next.
        repeated("[Event \"N\"]\n[Site \"S\"]\n\n1. e4 e5 2. Nf3 Nc6\n\n", 40) + Game,
        // Lines that open with "[" inside move text: a wrong guess of a game start.
        repeated("[Event \"C\"]\n1. e4 e5 {a note\n\n[Event \"not a game\"] 2. Nf3 }\n1-0\n\n", 30),
        // Games cut at their first move.
        repeated("[Event \"X\"]\n\n1. Ke2 e5 1-0\n\n", 50) + Other,
    };
    int index = 0;
    for (const std::string& text : cases) {
        SCOPED_TRACE("case " + std::to_string(index++));
        expectSameAsInOrder(text);
    }
}

// Annotated games and games from other positions: variations (nested, with clock comments, never
// closed before a result, before the next game or before the end), games left out, with and
// without results, and digit castling glued to move numbers. A "[" inside a variation or a game
// left out is given back, so the next game starts right there.
TEST(ParallelReading, GivesTheReadingInOrdersOutputOnVariationsAndGamesLeftOut) {
    const std::string odds =
        "[Event \"Odds\"]\n[SetUp \"1\"]\n"
        "[FEN \"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNB1KBNR w KQkq - 0 1\"]\n\n"
        "1. e4 {[%clk 0:10:00]} e5 {[%clk 0:10:00] [%cal Ge2e4]} 2. Nf3 (2. Bc4) Nc6 ";
    const std::string annotated =
        "[Event \"V\"]\n\n1. e4 {[%clk 0:05:00]} e5 2. Nf3 Nc6 3. Bb5 a6 (3... Nf6 {[%clk "
        "0:04:58]} 4. O-O $1 (4. d3 Bc5!? (4... d6 5. c3 (5. O-O Be7 $14) 5... g6)) 4... Nxe4) "
        "(3... d6) 4. Ba4 ) Nf6 5.0-0 Be7 6. Re1 b5 7. Bb3 d6 8. c3 O-O 9. h3 Nb8 10. d4 Nbd7 "
        "11. Nbd2 Bb7 12. Bc2 Re8 13. Nf1 Bf8 14. Ng3 g6 15. a4 c5 16. d5 c4 1-0\n\n";
    const std::string cases[] = {
        annotated + Other + annotated,
        Game + odds + "1-0\n\n" + Other + odds + "\n\n" + Game,
        odds + "\n" + odds + "\n" + odds + "*\n" + Other,
        Other + odds,
        "[Event \"U\"]\n1. e4 e5 2. Nf3 (2. d4 exd4 (2... d6)\n\n" + Game + Other,
        "[Event \"U\"]\n1. e4 e5 2. Nf3 (2. d4 exd4 1-0\n\n" + Game,
        "[Event \"U\"]\n1. e4 e5 2. Nf3 (2. d4 [x] 2... d6) 3. d4\n" + Other,
        Other + "[Event \"U\"]\n1. e4 (1. d4 (1. c4",
        "[Event \"A\"]\n[Variant \"Antichess\"]\n1. e3 b5 2. Bxb5 c6 0-1\n" + Game +
            "[Event \"B\"]\n[Variant \"Standard\"]\n1. e4 e5 2. Nf3 Nc6 3. Bc4 Bc5 4.0-0 "
            "Nf6 5. d3 d6 6. Be3 Be6 7. Nc3 Qd7 8. Qd2 0-0-0 *\n",
        repeated(odds + "1/2-1/2\n\n" + annotated, 12),
    };
    int index = 0;
    for (const std::string& text : cases) {
        SCOPED_TRACE("case " + std::to_string(index++));
        expectSameAsInOrder(text);
    }
}

// The same at random, from pieces of annotated games, set-up games and loose parentheses.
TEST(ParallelReading, GivesTheReadingInOrdersOutputOnMixedAnnotatedInputs) {
    const std::string pieces[] = {
        Game,
        Other,
        "[Event \"P\"]\n",
        "[FEN \"8/8/8/8/8/8/8/K1k5 w - - 0 1\"]\n",
        "[FEN \"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\"]\n",
        "[Variant \"Chess960\"]\n",
        "1. e4 e5 ",
        "2. Nf3 Nc6 ",
        "(",
        ")",
        "(1... c5 2. Nf3) ",
        "{[%clk 0:01:00]} ",
        "$1 ",
        "!? ",
        "?!!",
        "{x}?",
        "-- ",
        "[White \"a\\\"b\\\\\"]\n",
        "4.0-0 ",
        "1-0\n",
        "*\n",
        "\n[",
        "\n\n",
    };
    expectSameOnRandomMixes(pieces, std::size(pieces), 20261221);
}

// The choice of games (duplicates, short games, sampling) and the print limit are the writer's,
// in file order.
TEST(ParallelReading, ChoosesAndPrintsTheSameGames) {
    const std::string text = repeated(sampleGames() + Game + Other, 8) + Game;
    for (const Settings& settings : {Settings{40, 0}, Settings{0, 0}, Settings{1000, 30},
                                     Settings{-5, -7}, Settings{7, 100}}) {
        SCOPED_TRACE("-p " + std::to_string(settings.maxPly) + " -s " +
                     std::to_string(settings.samplePercent));
        expectSameAsInOrder(text, settings, {{3, 97}, {2, 4096, 300}, {5, 1 << 16}});
    }
}

// Games the rules of the command line do not choose, by their tags or, for an opening without an
// ECO tag, at their end, are left out by the writer in file order too, and counted alike.
TEST(ParallelReading, LeavesOutTheSameGamesNotChosen) {
    const std::string text = repeated(sampleGames() + Game + Other, 8) + Game;
    const EcoTable table;
    const std::pair<const char*, const char*> rules[] = {{"--player", "Marsh, Elena"},
                                                         {"--eco", "C60-C99"},
                                                         {"--eco", "A00-A99"},
                                                         {"--tag", "Round ~ 1"}};
    for (const auto& [option, value] : rules) {
        SCOPED_TRACE(std::string(option) + " " + value);
        Settings settings;
        ASSERT_EQ(settings.selection.apply(option, value), "");
        settings.selection.classifyWith(&table);
        settings.minPlies = 10;
        settings.stats = true;  // which counts the games of each kind
        expectSameAsInOrder(text, settings, {{3, 97}, {2, 4096, 300}});
    }
}

// Games larger than a chunk and its neighbour (many moves, much loose text with its notes, many
// tags) are read by the writer in their turn.
TEST(ParallelReading, ReadsGamesLargerThanChunksInTheirTurn) {
    std::string tags = "[Event \"Many\"]\n";
    for (int i = 0; i < 1500; ++i) tags += "[Tag" + std::to_string(i) + " \"v\"]\n";
    const std::string cases[] = {
        Game + "[Event \"Long\"]\n" + repeated("Nf3 Nf6 Ng1 Ng8 ", 2500) + "1/2-1/2\n" + Other,
        Game + "[Event \"Loose\"]\n1. e4 " + repeated("@ ", 40000) + "e5 1-0\n" + Other,
        Game + tags + "1. e4 e5 1-0\n" + Other,
        Game + "[Event \"Long\"]\n" + repeated("Nf3 Nf6 Ng1 Ng8 ", 2500) + "Ke5 [" + Other,
        Game + "[Event \"Comment\"]\n1. e4 {" + repeated("\n[Event \"x\"] e4 ", 3000) + "} 1-0\n" +
            Other,
        // Stretches the writer reads in order while the workers read the chunks after it: whole
        // games in a comment, a tag section in a comment, text with no game.
        Game + "[Event \"Comment\"]\n1. e4 {" + repeated(gamesWithoutComments(), 8) + "} e5 1-0\n" +
            Other + sampleGames(),
        Game + "[Event \"Comment\"]\n1. e4 {" + repeated("[Event \"y\"]\n", 20000) + "} e5 *\n" +
            Other,
        Game + std::string(300000, 'a') + "\n" + Other + std::string(300000, '\0') + Game,
    };
    int index = 0;
    for (const std::string& text : cases) {
        SCOPED_TRACE("case " + std::to_string(index++));
        expectSameAsInOrder(text, Settings{}, {{3, 1000}, {2, 4096}, {4, 64, 7}});
    }
}

// Inputs put together at random from pieces of games, loose brackets, comments, results and
// moves that cannot be played.
TEST(ParallelReading, GivesTheReadingInOrdersOutputOnMixedInputs) {
    const std::string pieces[] = {
        Game,
        Other,
        sampleGames(),
        "[Event \"P\"]\n",
        "[Site \"S\"]\n",
        "1. e4 e5 ",
        "2. Nf3 Nc6 ",
        "Ke5 ",
        "Qxh7 ",
        "{a [comment]} ",
        "{plain} ",
        "[ ",
        "] ",
        "\n[",
        "1-0\n",
        "1/2-1/2[x ",
        "* ",
        "@",
        "\n",
        "\r\n\r\n",
        std::string(1, '\0'),
        "O-O ",
        "0-0-0 ",
    };
    expectSameOnRandomMixes(pieces, std::size(pieces), 20261220);
}

// The shapes of real files: games without results, tag sections that open with another tag than
// Event, escaped quotes, null moves, clock comments after an illegal move, and the annotations that
// --quiet silences; with and without --quiet.
TEST(ParallelReading, GivesTheReadingInOrdersOutputOnTheShapesOfRealFiles) {
    const std::string clocks =
        "[Event \"Blitz\"]\n[Site \"server\"]\n[White \"O\\\"Neil\"]\n[Variant \"Normal\"]\n\n"
        "1. e4 { [%clk 0:03:00] } e5?! { [%clk 0:03:00] } 2. Nf3 $1 { [%clk 0:02:59] } Nc6!? "
        "3. Ke3?? { [%clk 0:02:58] } Nf6 { [%clk 0:02:57] } 4. Nc3 1-0\n\n";
    const std::string siteFirst =
        "[Site \"S\"]\n[Event \"E\"]\n\n1. d4 d5 2. c4 -- 3. Nc3 e6 {[%clk 0:01:00]} 1/2-1/2\n\n";
    const std::string noResult =
        "[Event \"N\"]\n\n1. e4 e5!! 2. Nf3 ?! Nc6 $ 3. Bb5!!! a6 {x}!\n\n";
    const std::string cases[] = {
        clocks + Game + clocks + Other,
        repeated(noResult + siteFirst, 20) + Game,
        repeated(clocks, 30),
        "[Event \"A\"]\n1. e4 e5 [%clk 0:01:00] 2. Nf3 1-0\n" + Other,
        noResult + clocks + noResult,
    };
    int index = 0;
    for (const std::string& text : cases) {
        for (const bool quiet : {false, true}) {
            SCOPED_TRACE("case " + std::to_string(index) + (quiet ? ", quiet" : ""));
            Settings settings;
            settings.quiet = quiet;
            expectSameAsInOrder(text, settings);
        }
        ++index;
    }
}

// Without threads the reading does not start (and reads nothing); with fewer threads than asked
// for it reads with those it got, down to none besides the one that fills the chunks.
TEST(ParallelReading, ReadsWithTheThreadsItCanGet) {
    const std::string text = repeated(sampleGames() + Game + Other, 5);
    const Written expected = runOn(text, Settings{}, Way{});
    EXPECT_EQ(runOn(text, Settings{}, Way{3, 512, ~std::size_t{0}, 0}).status, -100);
    for (int limit : {1, 2, 3}) {
        SCOPED_TRACE("at most " + std::to_string(limit) + " threads");
        expectSame(runOn(text, Settings{}, Way{4, 512, ~std::size_t{0}, limit}), expected);
    }
}

// An output that refuses the lines ends both readings alike: the same diagnostics up to the
// failure, the same message (none for a reader that went away) and status 1.
TEST(ParallelReading, StopsAtAFailedWriteAsTheReadingInOrderDoes) {
    std::signal(SIGPIPE, SIG_IGN);
    const std::string text = repeated("[Event \"A\"]\n1. e4 @ Ke5 1-0\n" + Game + Other, 300);
    for (const bool closedPipe : {false, true}) {
        SCOPED_TRACE(closedPipe ? "a closed pipe" : "a full device");
        std::string errors[2];
        int statuses[2];
        for (int workers : {0, 3}) {
            FILE* out;
            int ends[2] = {-1, -1};
            if (closedPipe) {
                ASSERT_EQ(::pipe(ends), 0);
                ::close(ends[0]);
                out = ::fdopen(ends[1], "w");
            } else {
                out = std::fopen("/dev/full", "w");
            }
            ASSERT_NE(out, nullptr);
            FILE* err = std::tmpfile();
            ASSERT_NE(err, nullptr);
            const int slot = workers == 0 ? 0 : 1;
            statuses[slot] = readWith(text, Settings{}, Way{workers, 4096}, out, err);
            errors[slot] = contents(err);
            std::fclose(out);
            std::fclose(err);
        }
        EXPECT_EQ(statuses[0], 1);
        EXPECT_EQ(statuses[1], statuses[0]);
        EXPECT_EQ(errors[1], errors[0]);
        EXPECT_NE(errors[0].find(closedPipe ? "Unrecognized text: @\n" : "write error: "),
                  std::string::npos);
    }
}

// A read error ends the input where it came: both readings write the games before it, then the
// message, with status 1.
TEST(ParallelReading, AReadErrorEndsBothReadingsAlike) {
    const std::string text = repeated(Game + Other, 30);
    for (std::size_t cut : {std::size_t{0}, std::size_t{1000}, text.size() / 2}) {
        SCOPED_TRACE("error after " + std::to_string(cut) + " bytes");
        const std::string before = text.substr(0, cut);
        Written expected;
        {
            FILE* out = std::tmpfile();
            FILE* err = std::tmpfile();
            MemorySource source(before.data(), before.size());
            readGames(source, Settings{}, out, err);
            expected.out = contents(out);
            std::fclose(out);
            std::fclose(err);
        }
        FILE* out = std::tmpfile();
        FILE* err = std::tmpfile();
        PausingSource source(before, 300, EIO);
        ParallelPlan plan;
        plan.workers = 3;
        plan.chunkSize = 300;
        plan.source = &source;
        const std::optional<int> status = readGamesInParallel(Settings{}, out, err, plan);
        ASSERT_TRUE(status.has_value());
        EXPECT_EQ(*status, 1);
        EXPECT_EQ(contents(out), expected.out);
        EXPECT_EQ(contents(err), std::string("read error: ") + std::strerror(EIO) + "\n");
        std::fclose(out);
        std::fclose(err);
    }
}

// A pipe that gives two games and then nothing for a while: the games come out before the pipe
// ends, read in order or in parallel (the first text goes out at once, the rest when the reading
// has to wait).
TEST(ParallelReading, WritesTheGamesOfASlowPipeAsTheirTextComes) {
    for (const int workers : {0, 3}) {
        SCOPED_TRACE(std::to_string(workers) + " workers");
        int input[2];
        int output[2];
        ASSERT_EQ(::pipe(input), 0);
        ASSERT_EQ(::pipe(output), 0);
        FILE* out = ::fdopen(output[1], "w");
        FILE* err = std::tmpfile();
        ASSERT_TRUE(out != nullptr && err != nullptr);
        DescriptorSource source(input[0], {}, true);
        ParallelPlan plan;
        plan.workers = workers;
        plan.chunkSize = 1 << 16;
        plan.source = &source;
        std::optional<int> status;
        std::thread reading([&] {
            status = workers == 0 ? readGames(source, Settings{}, out, err)
                                  : readGamesInParallel(Settings{}, out, err, plan);
        });

        const std::string games = Game + Other;
        ASSERT_EQ(::write(input[1], games.data(), games.size()),
                  static_cast<ssize_t>(games.size()));
        // The second game's entry arrives while the pipe stays open.
        std::string seen;
        pollfd wanted{output[0], POLLIN, 0};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (seen.find("bxc5\n") == std::string::npos &&
               std::chrono::steady_clock::now() < deadline) {
            if (::poll(&wanted, 1, 100) > 0) {
                char buffer[4096];
                const ssize_t n = ::read(output[0], buffer, sizeof buffer);
                if (n > 0) seen.append(buffer, static_cast<std::size_t>(n));
            }
        }
        EXPECT_NE(seen.find("; W-B E (1-0)\n"), std::string::npos) << seen;
        EXPECT_NE(seen.find("bxc5\n"), std::string::npos) << seen;
        ::close(input[1]);
        reading.join();
        ASSERT_TRUE(status.has_value());
        EXPECT_EQ(*status, 0);
        std::fclose(out);
        std::fclose(err);
        ::close(input[0]);
        ::close(output[0]);
    }
}
