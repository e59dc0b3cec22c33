// Micro-benchmarks of the per-move work of a replay on real games: reading SAN, the legality
// test, making the move, writing SAN and recording the move. The games are the first games of
// a PGN file (default: the corpus's masters.pgn), read once and kept as token texts and moves;
// each benchmark replays them move by move on one board, and the figure is the time per move.
// BM_DoMoveOnly is the replay alone, to subtract from the others.
// Usage: notation_bench [benchmark flags] [file.pgn]
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "chess/legality.h"
#include "chess/make_move.h"
#include "engine/gamelist/game_move_list.h"
#include "file_benchmarks.h"
#include "notation/san_reader.h"
#include "notation/san_writer.h"
#include "pgn/input_stream.h"
#include "pgn/tags.h"
#include "pgn/tokens.h"

namespace {

std::string pgnPath = std::string(GAMESIFT_CORPUS_DIR) + "/masters.pgn";
constexpr int GameLimit = 2000;

// One game as read: the text of each move token that was played, and the move it gave.
struct ReadGame {
    std::vector<std::string> texts;
    std::vector<Move> moves;
};

const std::vector<ReadGame>& games() {
    static const std::vector<ReadGame> all = [] {
        std::vector<ReadGame> out;
        const int fd = ::open(pgnPath.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return out;
        {
            PgnInput input(fd);
            Board board;
            char token[TokenBufferSize];
            PgnTagList tags;
            while (!input.atEnd() && static_cast<int>(out.size()) < GameLimit) {
                board.reset();
                skipToTagSection(input);
                readTags(input, tags);
                ReadGame game;
                for (bool playing = true; playing;) {
                    std::size_t length = 0;
                    const PgnToken kind =
                        readTokenPastNumbers(input, token, TokenBufferSize, length);
                    if (kind == GameResult || kind == EndOfInput) break;
                    if (kind != SanMove) continue;
                    const Move m = readSan(board, board.sideToMove, token);
                    playing = m.from != InvalidSquare && isLegal(board, m.from, m.to);
                    if (playing) {
                        game.texts.emplace_back(token);
                        game.moves.push_back(m);
                        doMove(board, m);
                    }
                }
                if (!game.moves.empty()) out.push_back(std::move(game));
            }
        }
        ::close(fd);
        return out;
    }();
    return all;
}

// Runs op(board, game, index) before every move of every game, then makes the move.
template <typename Op>
void replay(benchmark::State& state, Op op) {
    const auto& all = games();
    if (all.empty()) {
        state.SkipWithError(("cannot read games from " + pgnPath).c_str());
        return;
    }
    long moves = 0;
    for (const ReadGame& g : all) moves += static_cast<long>(g.moves.size());
    Board board;
    for (auto _ : state) {
        for (const ReadGame& game : all) {
            board.reset();
            for (std::size_t i = 0; i < game.moves.size(); ++i) {
                op(board, game, i);
                doMove(board, game.moves[i]);
            }
        }
        benchmark::DoNotOptimize(board);
    }
    state.counters["per_move"] = benchmark::Counter(
        static_cast<double>(moves),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_DoMoveOnly(benchmark::State& state) {
    replay(state, [](Board&, const ReadGame&, std::size_t) {});
}
BENCHMARK(BM_DoMoveOnly);

void BM_ReadSan(benchmark::State& state) {
    replay(state, [](Board& b, const ReadGame& g, std::size_t i) {
        benchmark::DoNotOptimize(readSan(b, b.sideToMove, g.texts[i].c_str()));
    });
}
BENCHMARK(BM_ReadSan);

void BM_IsLegal(benchmark::State& state) {
    replay(state, [](Board& b, const ReadGame& g, std::size_t i) {
        benchmark::DoNotOptimize(isLegal(b, g.moves[i].from, g.moves[i].to));
    });
}
BENCHMARK(BM_IsLegal);

// What the driver does for each move token before making the move.
void BM_ReadSanAndIsLegal(benchmark::State& state) {
    replay(state, [](Board& b, const ReadGame& g, std::size_t i) {
        const Move m = readSan(b, b.sideToMove, g.texts[i].c_str());
        benchmark::DoNotOptimize(isLegal(b, m.from, m.to));
    });
}
BENCHMARK(BM_ReadSanAndIsLegal);

void BM_WriteSan(benchmark::State& state) {
    replay(state, [](Board& b, const ReadGame& g, std::size_t i) {
        char text[20];
        writeSan(b, g.moves[i], text);
        benchmark::DoNotOptimize(text);
    });
}
BENCHMARK(BM_WriteSan);

// Recording every move in a game move list, which goes back to its pool after each game.
void BM_RecordMoves(benchmark::State& state) {
    const auto& all = games();
    if (all.empty()) {
        state.SkipWithError(("cannot read games from " + pgnPath).c_str());
        return;
    }
    long moves = 0;
    Board board;
    for (const ReadGame& g : all) moves += static_cast<long>(g.moves.size());
    for (auto _ : state) {
        for (const ReadGame& game : all) {
            GameMoveList list;
            for (const Move& m : game.moves) list.append(board, m);
            benchmark::DoNotOptimize(list.moveCount());
        }
    }
    state.counters["per_move"] = benchmark::Counter(
        static_cast<double>(moves),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RecordMoves);

}  // namespace

int main(int argc, char** argv) { return runBenchmarksOnFile(argc, argv, pgnPath); }
