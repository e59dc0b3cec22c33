// reader_bench [file.pgn]: the game reader over a whole collection held in memory, as the
// one-thread run reads it (tags, move tokens, replay, the printed texts and entries) but without
// the filter and the writer: the figure is the time per replayed move. Taking the fastest of
// several repetitions leaves out most of what other work on a shared machine adds.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "file_benchmarks.h"
#include "pgn/game_reader.h"
#include "pgn/input_stream.h"

namespace {

std::string pgnPath = std::string(GAMESIFT_CORPUS_DIR) + "/masters.pgn";

const std::string& collection() {
    static const std::string text = [] {
        std::ifstream in(pgnPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    return text;
}

// Counts the moves of every game and drops the rest.
class CountingSink final : public GameSink {
  public:
    void note(NoteKind, const char*, std::size_t, std::uint64_t) override {}
    void game(const GameRecord& record, const GameText& text) override {
        moves += record.moveCount;
        bytes += text.moveLines.size();
    }
    long moves = 0;
    std::size_t bytes = 0;
};

void BM_ReadCollection(benchmark::State& state) {
    const std::string& text = collection();
    if (text.empty()) {
        state.SkipWithError(("cannot read " + pgnPath).c_str());
        return;
    }
    GameReader reader(40);
    long moves = 0;
    for (auto _ : state) {
        PgnInput input(text.data(), text.size());
        CountingSink sink;
        while (!input.atEnd()) reader.read(input, sink);
        benchmark::DoNotOptimize(sink.bytes);
        moves = sink.moves;
    }
    state.counters["per_move"] = benchmark::Counter(
        static_cast<double>(moves),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadCollection)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runBenchmarksOnFile(argc, argv, pgnPath); }
