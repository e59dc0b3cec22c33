// Micro-benchmarks of the chess core's hot operations. Each one replays the same deterministic
// random games move by move on one board, as the driver does, so that the board stays in cache
// the way it does in a real run; the figure is the time per move. BM_ReplayDoMove is the
// replay alone, to subtract from the others. BM_Perft is the move generator's gate, timed.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "chess/board.h"
#include "chess/legality.h"
#include "chess/make_move.h"
#include "chess/movegen.h"
#include "chess/perft.h"

namespace {

using Game = std::vector<Move>;

// Sixteen random legal games of up to 100 plies.
const std::vector<Game>& games() {
    static const std::vector<Game> all = [] {
        std::vector<Game> out;
        uint64_t seed = 0x9E3779B97F4A7C15u;
        for (int g = 0; g < 16; ++g) {
            Board board;
            Game game;
            for (int ply = 0; ply < 100; ++ply) {
                Move moves[MaxMoves];
                Move legal[MaxMoves];
                const int count = MoveGenerator(board).generateAllMoves(moves);
                int n = 0;
                for (int i = 0; i < count; ++i)
                    if (isLegalByGeneration(board, moves[i].from, moves[i].to))
                        legal[n++] = moves[i];
                if (n == 0) break;
                seed = seed * 6364136223846793005u + 1442695040888963407u;
                const Move m = legal[(seed >> 33) % static_cast<uint64_t>(n)];
                game.push_back(m);
                doMove(board, m);
            }
            out.push_back(game);
        }
        return out;
    }();
    return all;
}

long moveCount() {
    long n = 0;
    for (const Game& g : games()) n += static_cast<long>(g.size());
    return n;
}

// Runs op(board, move) before every move of every game, then makes the move.
template <typename Op>
void replay(benchmark::State& state, Op op) {
    const auto& all = games();
    Board board;
    for (auto _ : state) {
        for (const Game& game : all) {
            board.reset();
            for (const Move& m : game) {
                op(board, m);
                doMove(board, m);
            }
        }
        benchmark::DoNotOptimize(board);
    }
    state.counters["per_move"] = benchmark::Counter(
        static_cast<double>(moveCount()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ReplayDoMove(benchmark::State& state) {
    replay(state, [](Board&, const Move&) {});
}
BENCHMARK(BM_ReplayDoMove);

void BM_BoardCopy(benchmark::State& state) {
    replay(state, [](Board& b, const Move&) {
        Board copy = b;
        benchmark::DoNotOptimize(copy);
        benchmark::ClobberMemory();
    });
    state.SetLabel(std::to_string(sizeof(Board)) + " bytes");
}
BENCHMARK(BM_BoardCopy);

// What a copy costs when every derived field is recomputed instead of copied.
void BM_BoardCopyWithRebuild(benchmark::State& state) {
    replay(state, [](Board& b, const Move&) {
        Board copy = b;
        copy.rebuild();
        benchmark::DoNotOptimize(copy);
        benchmark::ClobberMemory();
    });
}
BENCHMARK(BM_BoardCopyWithRebuild);

// doMove on a copy, as every trial move does.
void BM_CopyAndDoMove(benchmark::State& state) {
    replay(state, [](Board& b, const Move& m) {
        Board copy = b;
        doMove(copy, m);
        benchmark::DoNotOptimize(copy);
        benchmark::ClobberMemory();
    });
}
BENCHMARK(BM_CopyAndDoMove);

// The trial of a move on the bitboards the attack test reads.
void BM_LeavesKingAttacked(benchmark::State& state) {
    replay(state, [](Board& b, const Move& m) {
        benchmark::DoNotOptimize(leavesKingAttacked(b, m, b.checkStatus() == InCheck));
    });
}
BENCHMARK(BM_LeavesKingAttacked);

// The same trial on a copy of the board.
void BM_TrialOnCopy(benchmark::State& state) {
    replay(state, [](Board& b, const Move& m) {
        Board trial = b;
        doMove(trial, m);
        benchmark::DoNotOptimize(
            trial.isAttacked(trial.kingSquare[b.sideToMove], trial.sideToMove));
    });
}
BENCHMARK(BM_TrialOnCopy);

void BM_IsLegal(benchmark::State& state) {
    replay(state,
           [](Board& b, const Move& m) { benchmark::DoNotOptimize(isLegal(b, m.from, m.to)); });
}
BENCHMARK(BM_IsLegal);

// The same question answered by generating and searching the whole move list.
void BM_IsLegalByGeneration(benchmark::State& state) {
    replay(state, [](Board& b, const Move& m) {
        benchmark::DoNotOptimize(isLegalByGeneration(b, m.from, m.to));
    });
}
BENCHMARK(BM_IsLegalByGeneration);

void BM_GenerateAllMoves(benchmark::State& state) {
    replay(state, [](Board& b, const Move&) {
        Move moves[MaxMoves];
        benchmark::DoNotOptimize(MoveGenerator(b).generateAllMoves(moves));
    });
}
BENCHMARK(BM_GenerateAllMoves);

void BM_CheckStatus(benchmark::State& state) {
    replay(state, [](Board& b, const Move&) { benchmark::DoNotOptimize(b.checkStatus()); });
}
BENCHMARK(BM_CheckStatus);

// The legal move sequences of four moves from the initial position (197281), per node.
void BM_Perft(benchmark::State& state) {
    uint64_t nodes = 0;
    for (auto _ : state) {
        Board board;
        nodes = perft(board, 4);
        benchmark::DoNotOptimize(nodes);
    }
    state.counters["per_node"] = benchmark::Counter(
        static_cast<double>(nodes),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Perft)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
