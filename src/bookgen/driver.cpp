#include "bookgen/driver.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <thread>

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include "bookgen/command_line.h"
#include "bookgen/game_pipeline.h"
#include "bookgen/game_reader.h"
#include "bookgen/line_output.h"
#include "engine/eco/eco_table.h"
#include "platform/char_class.h"

namespace {

// The threads that replay the games of a file: GAMESIFT_THREADS when it is set, where 1 reads,
// replays and writes on one thread; else one fewer than the processors the program may run on,
// at least 2 when there are two and at most 6 (the reading itself is the limit beyond).
int replayThreads() {
    const char* setting = std::getenv("GAMESIFT_THREADS");
    if (setting != nullptr && *setting != '\0') {
        const int wanted = parseSwitchValue(setting);
        return wanted < 1 ? 1 : wanted > 64 ? 64 : wanted;
    }
    int processors = static_cast<int>(std::thread::hardware_concurrency());
    cpu_set_t allowed;
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) processors = CPU_COUNT(&allowed);
    if (processors <= 1) return 1;
    return processors - 1 < 2 ? 2 : processors - 1 > 6 ? 6 : processors - 1;
}

// Files smaller than this are read in order: starting and ending the threads would cost more
// than they save.
constexpr off_t SmallestFileReadAhead = 512 * 1024;

// A name that opens but is a directory counts as one that cannot be opened. `readAhead` tells a
// regular file large enough to be read ahead on several threads from a pipe, a device or a small
// file.
int openPgnFile(const char* name, bool& readAhead) {
    int fd;
    do {
        fd = ::open(name, O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    struct stat info;
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    readAhead = S_ISREG(info.st_mode) && info.st_size >= SmallestFileReadAhead;
    return fd;
}

}  // namespace

int parseSwitchValue(const char* word) {
    const char* p = word;
    while (isWhiteSpace(static_cast<unsigned char>(*p))) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    int64_t value = 0;
    for (; isDigit(static_cast<unsigned char>(*p)); ++p) {
        value = value * 10 + (*p - '0');
        if (value > int64_t{INT32_MAX} + 1) value = int64_t{INT32_MAX} + 1;  // stays clamped
    }
    if (negative) value = -value;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int>(value);
}

int readGames(PgnInput& input, const Settings& settings, FILE* out, FILE* err) {
    ReplayRun run(settings.maxPly, settings.samplePercent, out, err);
    GameReading game;
    while (!input.atEnd() && !outputFailed(run)) readGame(run, game, input);
    return finishRun(run, input, err);
}

int runGamesift(int argc, const char* const* argv, FILE* out, FILE* err) {
    // The opening classification is loaded once start-up is done, before the command line is
    // read, and kept to the end of the run (its destruction empties ecoEntryPool).
    const EcoTable ecoTable;

    const CommandLine commandLine = readCommandLine(argc, argv);
    if (const std::optional<int> status = answerCommandLine(commandLine, out, err)) return *status;
    const Settings& settings = commandLine.settings;
    const char* fileName = commandLine.fileName;
    bool readAhead = false;
    int fd = openPgnFile(fileName, readAhead);
    if (fd < 0) {
        writeLine(err, "file not found: ", fileName);
        return -1;
    }
    int status;
    {
        PgnInput input(fd);
        // A file can be read ahead on one thread and replayed on others; a pipe is read in order,
        // so that each game is written as soon as its text has come.
        const int threads = readAhead ? replayThreads() : 1;
        status = threads > 1 ? readGamesInParallel(input, settings, out, err, threads)
                             : readGames(input, settings, out, err);
    }
    ::close(fd);
    return status;
}
