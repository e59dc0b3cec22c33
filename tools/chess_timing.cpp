// chess_timing: a quick measurement loop for the chess core's per-move operations (not a test).
// Prints the best of several runs, in nanoseconds per call, over the legal moves of a few
// middle-game positions taken in shuffled order, and the time of perft 5 from the start.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "chess/board.h"
#include "chess/fen.h"
#include "chess/geometry.h"
#include "chess/legality.h"
#include "chess/make_move.h"
#include "chess/movegen.h"
#include "chess/perft.h"

using Clock = std::chrono::steady_clock;

// Keeps results alive so that the loops are not optimised away.
static volatile uint64_t sink;

// Times seven rounds and keeps the fastest, because interruptions only ever add time. The calls
// argument is the number of calls in one round and must not be zero: 2,000,000 ns over 4,000 calls
// gives 500.
template <typename F>
static double bestNanoseconds(F run, size_t calls) {
    double best = 1e300;
    for (int round = 0; round < 7; ++round) {
        const auto start = Clock::now();
        run();
        const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        best = std::min(best, ns / static_cast<double>(calls));
    }
    return best;
}

int main() {
    // Both run before the first position is loaded; freeMasks comes after the last use of a board.
    initMasks();
    initGeometry();
    const char* fens[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
        "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 3 9",
        "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
    };
    std::vector<Board> boards;
    // Holds an index, not a pointer, because the vector of boards still grows while jobs are added
    // and may move its elements.
    struct Job {
        size_t board;
        Move move;
    };
    std::vector<Job> jobs;
    for (const char* fen : fens) {
        Board b;
        std::string error;
        if (!loadFen(b, fen, &error)) {
            std::fprintf(stderr, "chess_timing: %s: %s\n", fen, error.c_str());
            return 1;
        }
        boards.push_back(b);
        Move moves[MaxMoves];
        // Only moves that isLegal accepts become jobs, so doMove below never plays an illegal one.
        const int n = MoveGenerator(b).generateAllMoves(moves);
        for (int i = 0; i < n; ++i)
            if (isLegal(b, moves[i].from, moves[i].to))
                jobs.push_back({boards.size() - 1, moves[i]});
    }
    std::vector<Job> order;
    // Each job appears 200 times: the 20 legal moves of the starting position alone give 4,000
    // calls a round.
    for (int r = 0; r < 200; ++r) order.insert(order.end(), jobs.begin(), jobs.end());
    // The fixed seed repeats the same order in each run, so figures can be compared between
    // builds, while the mixing keeps neighbouring calls from following one position.
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    const size_t calls = order.size();

    // The loop and the volatile update of sink are timed as well, so each figure includes that
    // small overhead.
    const double legal = bestNanoseconds(
        [&] {
            for (const Job& j : order) {
                Board& b = boards[j.board];
                // The board is shared by many jobs, so without this reset later calls could reuse
                // a check status found earlier and look too fast.
                b.cachedCheckStatus = CheckNotComputed;  // a fresh position, as in a replay
                sink = sink + static_cast<uint64_t>(isLegal(b, j.move.from, j.move.to));
            }
        },
        calls);
    const double copy = bestNanoseconds(
        [&] {
            for (const Job& j : order) {
                Board c = boards[j.board];
                // Tells the compiler that the whole copy may be read; otherwise it could load the
                // one square used below and skip the rest.
                asm volatile("" : : "r"(&c) : "memory");
                sink = sink + static_cast<uint64_t>(c.contents[j.move.to]);
            }
        },
        calls);
    // doMove changes its board, so each call needs a fresh copy. Subtract the copy figure above to
    // estimate the move alone.
    const double copyAndMove = bestNanoseconds(
        [&] {
            for (const Job& j : order) {
                Board c = boards[j.board];
                doMove(c, j.move);
                sink = sink + c.hashCode.lo();
            }
        },
        calls);
    // Runs once per job, not per position, so positions with more legal moves weigh more in the
    // average.
    const double generate = bestNanoseconds(
        [&] {
            for (const Job& j : order) {
                Board& b = boards[j.board];
                b.cachedCheckStatus = CheckNotComputed;
                Move moves[MaxMoves];
                sink = sink + static_cast<uint64_t>(MoveGenerator(b).generateAllMoves(moves));
            }
        },
        calls);
    // Asks the same questions in the same order as the first loop, with the same reset, so the two
    // figures compare directly.
    const double reference = bestNanoseconds(
        [&] {
            for (const Job& j : order) {
                Board& b = boards[j.board];
                b.cachedCheckStatus = CheckNotComputed;
                sink = sink + static_cast<uint64_t>(isLegalByGeneration(b, j.move.from, j.move.to));
            }
        },
        calls);

    Board start;
    const auto t0 = Clock::now();
    // Timed once, without a best of several. The count is printed too: the standard starting
    // position has 4,865,609 nodes at depth 5, and another number means the time is for different
    // work.
    const uint64_t nodes = perft(start, 5);
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();

    std::printf("isLegal                 %8.1f ns\n", legal);
    std::printf("isLegalByGeneration     %8.1f ns\n", reference);
    std::printf("board copy              %8.1f ns (%zu bytes)\n", copy, sizeof(Board));
    std::printf("board copy + doMove     %8.1f ns\n", copyAndMove);
    std::printf("generateAllMoves        %8.1f ns\n", generate);
    std::printf("perft 5 from the start  %8.3f s (%llu)\n", seconds,
                static_cast<unsigned long long>(nodes));
    freeMasks();
    return 0;
}
