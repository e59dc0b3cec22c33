// Reading ahead on several threads must give what the reading in order gives: the same lines on
// both streams, in the same order, and the same status, whatever the input. Each case runs the
// one-thread reading and the pipeline (with one and with several replay threads) on the same
// text, from memory in small chunks and from a file, and compares everything they wrote.
#include "bookgen/game_pipeline.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "bookgen/driver.h"
#include "support/stream_text.h"

namespace {

struct Written {
    std::string out;
    std::string err;
    int status = -1;
    bool operator==(const Written&) const = default;
};

// How a run reads its input: from memory in chunks of this size (0: all at once), or from a
// file when `fromFile` is set.
struct Source {
    std::size_t chunk = 0;
    bool fromFile = false;
};

// workers 0 runs the reading in order.
Written runOn(const std::string& text, const Settings& settings, int workers, Source source) {
    FILE* out = std::tmpfile();
    FILE* err = std::tmpfile();
    EXPECT_NE(out, nullptr);
    EXPECT_NE(err, nullptr);
    Written written;
    auto run = [&](PgnInput& input) {
        written.status = workers == 0 ? readGames(input, settings, out, err)
                                      : readGamesInParallel(input, settings, out, err, workers);
    };
    if (source.fromFile) {
        char name[] = "/tmp/gamesift-pipeline-XXXXXX";
        const int fd = ::mkstemp(name);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        ::lseek(fd, 0, SEEK_SET);
        {
            PgnInput input(fd);
            run(input);
        }
        ::close(fd);
        ::unlink(name);
    } else {
        PgnInput input(text.data(), text.size(), source.chunk);
        run(input);
    }
    written.out = contents(out);
    written.err = contents(err);
    std::fclose(out);
    std::fclose(err);
    return written;
}

// Checks every way of running against the reading in order.
void expectSameAsInOrder(const std::string& text, const Settings& settings = Settings{}) {
    const Written expected = runOn(text, settings, 0, Source{});
    for (const Source source : {Source{0, false}, Source{7, false}, Source{0, true}}) {
        for (int workers : {1, 3}) {
            SCOPED_TRACE("chunk " + std::to_string(source.chunk) +
                         (source.fromFile ? " from a file" : "") + ", " + std::to_string(workers) +
                         " replay threads");
            const Written got = runOn(text, settings, workers, source);
            EXPECT_EQ(got.status, expected.status);
            EXPECT_EQ(got.err, expected.err);
            ASSERT_EQ(got.out, expected.out);
        }
    }
}

std::string sampleGames() {
    std::ifstream file(GAMESIFT_SOURCE_DIR "/data/sample.pgn", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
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
    "[Event \"F\"]\n1. d4 d5 2. c4 e6 3. Nc3 Nf6 4. Bg5 Be7 5. e3 O-O "
    "6. Nf3 h6 7. Bh4 b6 8. cxd5 Nxd5 9. Bxe7 Qxe7 10. Nxd5 exd5 "
    "11. Rc1 Be6 12. Qa4 c5 13. Qa3 Rc8 14. Bb5 a6 15. dxc5 bxc5 0-1\n";

}  // namespace

// Inputs where a game ends before its result, so that what follows it is read again from there:
// missing results, a "[" in a comment, a result or loose text after a move that cannot be
// played, and the end of the input in every place.
TEST(GamePipeline, GivesTheReadingInOrdersOutputOnInputsThatEndGamesEarly) {
    const std::string cases[] = {
        Game + Other + Game,
        // No result: the next section is read as moves, and its first word cannot be played.
        "[Event \"A\"]\n1. e4 e5 2. Nf3\n" + Other + Game + Other,
        // A "[" after a move that cannot be played, in a comment, in a result, as loose text.
        "[Event \"A\"]\n1. e4 Ke5 {see [the note]} 2. d4 1-0\n" + Other,
        "[Event \"A\"]\n1. e4 Ke5 2. d4 1-0[Event \"Z\"] 1. d4 *\n" + Game,
        "[Event \"A\"]\n1. e4 Ke5 [ 2. d4 ] 1-0\n" + Other + Game,
        "[Event \"A\"]\n1. e4 e5 {[a] before} 2. Qh5 Ke7 3. Qxe5# 1-0\n" + Other,
        // A "[" before the move that cannot be played changes nothing.
        "[Event \"A\"]\n1. e4 [ e5 2. Kxe8 1-0\n" + Other,
        // Games that end at the end of the input, with and without a line end.
        Other + "[Event \"A\"]\n1. e4 e5 2. Ke3",
        Other + "[Event \"A\"]\n1. e4 e5 2. Ke3 ",
        Other + "[Event \"A\"]\n1. e4 Ke5 Nf3",
        Other + "[Event \"A\"]\n1. e4 e5 Qq9 [",
        Other + "[Event \"A\"]\n1. e4 e5 1-0",
        Other + "[Event \"A\"]\n1. e4 Ke5 {unclosed [",
        // Text outside any game, odd bytes and lone characters.
        "junk @ [ ] {x} " + Other + "@@ 1-0 [Site \"s\"] e4 " + Game,
        std::string("[Event \"A\"]\n1. e4 \0 e5 Kk\0 [x] 1-0\n", 34) + Other,
        "",
        "[",
        "1-0",
        "e4 Ke5 [Event \"B\"] 1. d4 *",
    };
    int index = 0;
    for (const std::string& text : cases) {
        SCOPED_TRACE("case " + std::to_string(index++));
        expectSameAsInOrder(text);
    }
}

// The choice of games (duplicates, short games, sampling) and the print limit are the writer's,
// in file order.
TEST(GamePipeline, ChoosesAndPrintsTheSameGames) {
    const std::string text = repeated(sampleGames() + Game + Other, 20) + Game;
    for (const Settings settings : {Settings{40, 0}, Settings{0, 0}, Settings{1000, 30},
                                    Settings{-5, -7}, Settings{7, 100}}) {
        SCOPED_TRACE("-p " + std::to_string(settings.maxPly) + " -s " +
                     std::to_string(settings.samplePercent));
        expectSameAsInOrder(text, settings);
    }
}

// Games too large to be read ahead (many moves, much loose text, many tags) are read again in
// order, each in its turn.
TEST(GamePipeline, ReadsGamesTooLargeToReadAheadInTheirTurn) {
    std::string tags = "[Event \"Many\"]\n";
    for (int i = 0; i < 1500; ++i) tags += "[Tag" + std::to_string(i) + " \"v\"]\n";
    const std::string cases[] = {
        Game + "[Event \"Long\"]\n" + repeated("Nf3 Nf6 Ng1 Ng8 ", 2500) + "1/2-1/2\n" + Other,
        Game + "[Event \"Loose\"]\n1. e4 " + repeated("@ ", 40000) + "e5 1-0\n" + Other,
        Game + "[Event \"Words\"]\n1. e4 " + repeated("xyz ", 30000) + "1-0\n" + Other,
        Game + tags + "1. e4 e5 1-0\n" + Other,
        Game + "[Event \"Long\"]\n" + repeated("Nf3 Nf6 Ng1 Ng8 ", 2500) + "Ke5 [" + Other,
    };
    int index = 0;
    for (const std::string& text : cases) {
        SCOPED_TRACE("case " + std::to_string(index++));
        expectSameAsInOrder(text);
    }
}

// Runs of games that defeat the reading ahead (no result, a "[" after a move that cannot be
// played) between runs of ordinary games: the games after each run are read in order for a while,
// then ahead again.
TEST(GamePipeline, GoesBackToReadingAheadAfterRunsOfOddGames) {
    const std::string noResult = "[Event \"N\"]\n1. e4 e5 2. Nf3 Nc6\n";
    const std::string wrongEnd = "[Event \"W\"]\n1. e4 Ke5 {see [x]} 2. d4 1-0\n";
    std::string text;
    for (int run = 0; run < 3; ++run) {
        text += repeated(noResult, 300 * run + 1) + repeated(Game + Other, 400);
        text += repeated(wrongEnd, 200 * run + 1) + repeated(Other + Game, 700);
    }
    expectSameAsInOrder(text, Settings{12, 30});
}

// Inputs put together at random from pieces of games, loose brackets, comments, results and
// moves that cannot be played.
TEST(GamePipeline, GivesTheReadingInOrdersOutputOnMixedInputs) {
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
        "1-0\n",
        "1/2-1/2[x ",
        "* ",
        "@",
        "\n",
        "O-O ",
        "0-0-0 ",
    };
    std::mt19937 random(20261220);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    for (int round = 0; round < 60; ++round) {
        std::string text;
        const int count = 1 + static_cast<int>(random() % 40);
        for (int i = 0; i < count; ++i) text += pieces[pick(random)];
        SCOPED_TRACE("round " + std::to_string(round));
        expectSameAsInOrder(text, Settings{static_cast<int>(random() % 50), 0});
    }
}

// An output that refuses the lines ends both readings alike: the same diagnostics up to the
// failure, the same message (none for a reader that went away) and status 1.
TEST(GamePipeline, StopsAtAFailedWriteAsTheReadingInOrderDoes) {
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
            PgnInput input(text.data(), text.size(), 4096);
            const Settings settings;
            const int status = workers == 0
                                   ? readGames(input, settings, out, err)
                                   : readGamesInParallel(input, settings, out, err, workers);
            statuses[workers == 0 ? 0 : 1] = status;
            errors[workers == 0 ? 0 : 1] = contents(err);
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
