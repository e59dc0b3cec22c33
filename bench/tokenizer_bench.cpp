// Walks every game's tags and move-text tokens of a PGN file, the way the driver does, with
// baselines that show where the time goes.
// Usage: tokenizer_bench [benchmark flags] [file.pgn]  (default: the corpus's masters.pgn)
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "file_benchmarks.h"
#include "pgn/tags.h"
#include "pgn/tokens.h"

namespace {

std::string pgnPath = std::string(GAMESIFT_CORPUS_DIR) + "/masters.pgn";

// The file's bytes, read once for the benchmarks that work from memory.
const std::string* pgnText() {
    static const std::string* text = [] {
        std::ifstream in(pgnPath, std::ios::binary);
        if (!in) return static_cast<std::string*>(nullptr);
        return new std::string(std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>());
    }();
    return text;
}

// What one walk saw, so the work cannot be optimised away.
struct WalkCount {
    long games = 0;
    long tags = 0;
    long tokens = 0;
};

WalkCount walkGames(PgnInput& input) {
    WalkCount count;
    char token[TokenBufferSize];
    PgnTagList tags;
    while (!input.atEnd()) {
        skipToTagSection(input);
        readTags(input, tags);
        count.tags += tags.size();
        ++count.games;
        for (;;) {
            std::size_t length = 0;
            PgnToken kind = readTokenPastNumbers(input, token, TokenBufferSize, length);
            if (kind == EndOfInput) break;
            ++count.tokens;
            if (kind == GameResult) break;
        }
    }
    return count;
}

void report(benchmark::State& state, const WalkCount& count, std::size_t bytes) {
    state.counters["games"] = static_cast<double>(count.games);
    state.counters["tokens"] = static_cast<double>(count.tokens);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

// The whole job from the file through read(2), as the program reads it.
void BM_WalkFile(benchmark::State& state) {
    WalkCount count;
    std::size_t bytes = 0;
    for (auto _ : state) {
        int fd = open(pgnPath.c_str(), O_RDONLY);
        if (fd < 0) {
            state.SkipWithError(("cannot open " + pgnPath).c_str());
            return;
        }
        bytes = static_cast<std::size_t>(lseek(fd, 0, SEEK_END));
        lseek(fd, 0, SEEK_SET);
        {
            PgnInput input(fd);
            count = walkGames(input);
        }
        close(fd);
        benchmark::DoNotOptimize(count);
    }
    report(state, count, bytes);
}
BENCHMARK(BM_WalkFile)->Unit(benchmark::kMillisecond);

// The whole job from memory: the readers without the system calls.
void BM_WalkMemory(benchmark::State& state) {
    const std::string* text = pgnText();
    if (text == nullptr) return state.SkipWithError(("cannot open " + pgnPath).c_str());
    WalkCount count;
    for (auto _ : state) {
        PgnInput input(text->data(), text->size());
        count = walkGames(input);
        benchmark::DoNotOptimize(count);
    }
    report(state, count, text->size());
}
BENCHMARK(BM_WalkMemory)->Unit(benchmark::kMillisecond);

// Only tokens, over the whole file (tag sections come out as tokens too; move numbers are read
// past, as the game reader reads past them).
void BM_TokensOnly(benchmark::State& state) {
    const std::string* text = pgnText();
    if (text == nullptr) return state.SkipWithError(("cannot open " + pgnPath).c_str());
    char token[TokenBufferSize];
    WalkCount count;
    for (auto _ : state) {
        PgnInput input(text->data(), text->size());
        count.tokens = 0;
        std::size_t length = 0;
        while (readTokenPastNumbers(input, token, TokenBufferSize, length) != EndOfInput)
            ++count.tokens;
        benchmark::DoNotOptimize(count);
    }
    report(state, count, text->size());
}
BENCHMARK(BM_TokensOnly)->Unit(benchmark::kMillisecond);

// Only tag sections; the move text is skipped as the skip to the next section skips it.
void BM_TagsOnly(benchmark::State& state) {
    const std::string* text = pgnText();
    if (text == nullptr) return state.SkipWithError(("cannot open " + pgnPath).c_str());
    WalkCount count;
    PgnTagList tags;
    for (auto _ : state) {
        PgnInput input(text->data(), text->size());
        count = WalkCount{};
        while (!input.atEnd()) {
            skipToTagSection(input);
            readTags(input, tags);
            count.tags += tags.size();
            ++count.games;
            input.read();  // past the character that ended the section
        }
        benchmark::DoNotOptimize(count);
    }
    report(state, count, text->size());
}
BENCHMARK(BM_TagsOnly)->Unit(benchmark::kMillisecond);

// The floor: every byte through read(), with no reading rules at all.
void BM_ReadBytes(benchmark::State& state) {
    const std::string* text = pgnText();
    if (text == nullptr) return state.SkipWithError(("cannot open " + pgnPath).c_str());
    for (auto _ : state) {
        PgnInput input(text->data(), text->size());
        long sum = 0;
        for (int c; (c = input.read()) != EndOfInputChar;) sum += c;
        benchmark::DoNotOptimize(sum);
    }
    report(state, WalkCount{}, text->size());
}
BENCHMARK(BM_ReadBytes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runBenchmarksOnFile(argc, argv, pgnPath); }
