// The whole program on an arbitrary PGN file: game loop, replay, filter and output in one process,
// many runs one after another.
//
// The input is the file, handed to the driver through a memory file (its last byte also picks the
// -p and -s values). The book source goes to a memory stream, the diagnostics to /dev/null. Every
// run must end with status 0 and give output of the book source's shape. One input in eight is
// run twice: the same file must give the same output, so nothing of a run survives into the next.
// Every input is also read in order on one thread and in parallel by chunks of a size the input
// picks: both must write the same lines on both streams and end with the same status. A file
// that starts as a compressed file or an archive may end with a read error (status 1), and must
// give the same on one thread.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include <sys/mman.h>
#include <unistd.h>

#include "input/input_start.h"
#include "pgn/tokens.h"
#include "program/command_line.h"
#include "program/driver.h"
#include "program/parallel_reading.h"

namespace {

void check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz_driver: %s\n", what);
    std::abort();
}

int inputFd = -1;
char inputName[64];
FILE* diagnostics = nullptr;

// Runs the program on the current input file with the output captured.
std::string runOnce(const char* maxPly, const char* samplePercent, int& status) {
    char* buffer = nullptr;
    std::size_t length = 0;
    FILE* out = open_memstream(&buffer, &length);
    check(out != nullptr, "open_memstream failed");
    const char* argv[] = {"gamesift", "-p", maxPly, "-s", samplePercent, inputName, nullptr};
    status = runGamesift(6, argv, out, diagnostics);
    std::fclose(out);
    std::string output(buffer, length);
    std::free(buffer);
    return output;
}

// The book source is made of games ("-", a description of at most 255 characters, move lines of
// at most 74 columns) and "Illegal move: " echo lines between them.
void checkShape(const std::string& output) {
    check(output.empty() || output.back() == '\n', "the output does not end with a line end");
    constexpr std::string_view Echo = "Illegal move: ";
    enum { Between, Description, Moves } state = Between;
    std::size_t start = 0;
    for (std::size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string_view line(output.data() + start, end - start);
        if (state == Description) {
            check(line.size() <= 255, "a description longer than 255 characters");
            state = Moves;
        } else if (line == "-") {
            state = Description;
        } else if (line.substr(0, Echo.size()) == Echo) {
            check(line.size() < Echo.size() + TokenBufferSize, "an echo longer than a token");
        } else {
            check(state == Moves, "a move line outside a game");
            check(line.size() <= 74, "a move line wider than 74 columns");
        }
    }
    check(state != Description, "a game without its description");
}

// Both streams of one reading of the bytes, in order (workers 0) or in parallel by chunks.
struct Streams {
    std::string out;
    std::string err;
    int status = -2;
};

Streams readBytes(const uint8_t* data, std::size_t size, const Settings& settings, int workers,
                  std::size_t chunk) {
    char* outBuffer = nullptr;
    char* errBuffer = nullptr;
    std::size_t outLength = 0;
    std::size_t errLength = 0;
    FILE* out = open_memstream(&outBuffer, &outLength);
    FILE* err = open_memstream(&errBuffer, &errLength);
    check(out != nullptr && err != nullptr, "open_memstream failed");
    Streams streams;
    if (workers == 0) {
        MemorySource source(data, size, chunk);
        streams.status = readGames(source, settings, out, err);
    } else {
        // Windows of half a chunk: the chunks are filled from several.
        MemorySource source(data, size, chunk / 2 + 1);
        ParallelPlan plan;
        plan.workers = workers;
        plan.chunkSize = chunk;
        plan.source = &source;
        const std::optional<int> status = readGamesInParallel(settings, out, err, plan);
        streams.status = status ? *status : -3;
    }
    std::fclose(out);
    std::fclose(err);
    streams.out.assign(outBuffer, outLength);
    streams.err.assign(errBuffer, errLength);
    std::free(outBuffer);
    std::free(errBuffer);
    return streams;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    inputFd = memfd_create("fuzz_driver_input", MFD_CLOEXEC);
    check(inputFd >= 0, "memfd_create failed");
    std::snprintf(inputName, sizeof inputName, "/proc/self/fd/%d", inputFd);
    diagnostics = std::fopen("/dev/null", "w");
    check(diagnostics != nullptr, "cannot open /dev/null");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    check(ftruncate(inputFd, 0) == 0, "ftruncate failed");
    check(pwrite(inputFd, data, size, 0) == static_cast<ssize_t>(size), "pwrite failed");

    // The file's last byte also picks the switches; a line feed gives -p 1000 -s 0.
    const uint8_t last = size > 0 ? data[size - 1] : '\n';
    constexpr const char* MaxPlies[] = {"1000", "40", "0", "-5"};
    constexpr const char* Samples[] = {"0", "30", "100", "-7"};
    const char* maxPly = MaxPlies[last >> 6];
    const char* samplePercent = Samples[(last >> 4) & 3];

    int status = -2;
    std::string output = runOnce(maxPly, samplePercent, status);
    // A compressed file or an archive may be damaged: that is a read error.
    InputStart start;
    start.size = size < InputStart::Capacity ? size : InputStart::Capacity;
    std::memcpy(start.bytes, data, start.size);
    const bool packed = isPacked(start);
    check(status == 0 || (packed && status == 1),
          "a run over a readable file did not end with status 0");
    check(output.empty() || output.back() == '\n', "the output does not end with a line end");
    checkShape(output);
    if (packed) {
        // Decompressed in parallel and on one thread, the same.
        setenv("GAMESIFT_THREADS", "1", 1);
        int oneThread = -2;
        check(runOnce(maxPly, samplePercent, oneThread) == output && oneThread == status,
              "a compressed file read on one thread gives other output");
        unsetenv("GAMESIFT_THREADS");
    }

    const Settings settings{parseSwitchValue(maxPly), parseSwitchValue(samplePercent)};
    const Streams inOrder = readBytes(data, size, settings, 0, 0);
    const Streams parallel = readBytes(data, size, settings, 2, size > 0 ? 1 + data[0] % 61 : 1);
    check(parallel.status == inOrder.status && parallel.out == inOrder.out &&
              parallel.err == inOrder.err,
          "the parallel reading and the reading in order differ");

    if (size > 0 && (data[0] & 7) == 0) {
        int again = -2;
        check(runOnce(maxPly, samplePercent, again) == output && again == status,
              "a second run gives other output");
    }
    return 0;
}
