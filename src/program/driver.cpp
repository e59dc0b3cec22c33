#include "program/driver.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <thread>

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include "book/line_output.h"
#include "engine/eco/eco_table.h"
#include "input/chunk_queue.h"
#include "input/decompressed_source.h"
#include "input/input_start.h"
#include "pgn/game_reader.h"
#include "pgn/input_stream.h"
#include "platform/char_class.h"
#include "program/command_line.h"
#include "program/game_writer.h"
#include "program/parallel_reading.h"

namespace {

// The threads that read a file's games: GAMESIFT_THREADS when it is set, where 1 reads and writes
// everything on one thread; else the processors the program may run on, at most mostByDefault.
int readingThreads(int mostByDefault) {
    const char* setting = std::getenv("GAMESIFT_THREADS");
    if (setting != nullptr && *setting != '\0') {
        const int wanted = parseSwitchValue(setting);
        return wanted < 1 ? 1 : wanted > 256 ? 256 : wanted;
    }
    int processors = static_cast<int>(std::thread::hardware_concurrency());
    cpu_set_t allowed;
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) processors = CPU_COUNT(&allowed);
    return processors < 1 ? 1 : processors > mostByDefault ? mostByDefault : processors;
}

// The threads for a compressed file by default: the decompressor, on a thread of its own, feeds
// six workers and the writer; more would only take processors from it.
constexpr int PackedThreads = 7;

// The bytes of a chunk of the parallel reading: small enough that the work spreads evenly over
// many workers and that the first ones have theirs at once, also when the chunks come at a
// decompressor's pace.
constexpr std::size_t ChunkSize = 128 << 10;
// Regular files smaller than this are read in order: starting the threads would cost more than
// they save.
constexpr off_t SmallestParallelFile = 512 << 10;

// How an opened input is read.
struct InputKind {
    bool regular = false;  // a regular file, whose size is known
    off_t size = 0;
};

// A name that opens but is a directory counts as one that cannot be opened.
int openPgnFile(const char* name, InputKind& kind) {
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
    kind.regular = S_ISREG(info.st_mode);
    kind.size = info.st_size;
    return fd;
}

// A source whose every load is preceded by writing what the writer has gathered: a load may wait
// for a slow pipe, and the games read before it should not wait with it.
class FlushingSource final : public ByteSource {
  public:
    FlushingSource(ByteSource& source, GameWriter& writer) : source_(source), writer_(writer) {}
    bool next(ByteWindow& window) override {
        writer_.flush();
        return source_.next(window);
    }
    int error() const override { return source_.error(); }
    std::uint64_t start() const override { return source_.start(); }

  private:
    ByteSource& source_;
    GameWriter& writer_;
};

// The reading of a compressed file or an archive: decompressed on a thread of its own for the
// parallel reading whatever its size (its text is larger than the file), unless one thread is
// asked for.
int readPackedFile(int fd, const InputKind& kind, const InputStart& start, const Settings& settings,
                   FILE* out, FILE* err) {
    DecompressedSource source(fd, start, !kind.regular);
    const int threads = readingThreads(PackedThreads);
    if (threads > 1) {
        ParallelPlan plan;
        plan.workers = threads - 1;
        plan.chunkSize = ChunkSize;
        plan.fill = [&source](ChunkQueue& queue) { fillDecompressedChunks(source, queue); };
        if (const std::optional<int> status = readGamesInParallel(settings, out, err, plan))
            return *status;
    }
    return readGames(source, settings, out, err);
}

// The reading of an opened file, told by its first bytes: plain text on threads, unless one
// thread is asked for or the file is too small to gain from them.
int readFile(int fd, const InputKind& kind, const Settings& settings, FILE* out, FILE* err) {
    const bool waitsForData = !kind.regular;
    const InputStart start = readInputStart(fd, waitsForData);
    if (isPacked(start)) return readPackedFile(fd, kind, start, settings, out, err);
    const int threads = readingThreads(INT_MAX);
    if (threads > 1 && (!kind.regular || kind.size >= SmallestParallelFile)) {
        ParallelPlan plan;
        plan.workers = threads - 1;  // the writer's thread reads too, where the workers cannot
        plan.chunkSize = ChunkSize;
        plan.totalBytes = kind.regular ? static_cast<std::uint64_t>(kind.size) : 0;
        plan.fill = [fd, waitsForData, &start](ChunkQueue& queue) {
            fillChunks(fd, queue, waitsForData, start);
        };
        if (const std::optional<int> status = readGamesInParallel(settings, out, err, plan))
            return *status;
    }
    DescriptorSource source(fd, start);
    return readGames(source, settings, out, err,
                     kind.regular ? static_cast<std::uint64_t>(kind.size) : 0);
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

int readGames(ByteSource& source, const Settings& settings, FILE* out, FILE* err,
              std::uint64_t totalBytes) {
    GameWriter writer(settings, out, err, totalBytes);
    try {
        FlushingSource flushing(source, writer);
        PgnInput input(flushing);
        GameReader reader(settings.maxPly, moveRecordingFor(settings));
        WritingSink sink(writer);
        while (!input.atEnd() && !writer.failed()) reader.read(input, sink);
        return writer.finish(input.error());
    } catch (const std::bad_alloc&) {
        return writer.finishOutOfMemory();
    }
}

int runGamesift(int argc, const char* const* argv, FILE* out, FILE* err) {
    // The opening classification is loaded once start-up is done, before the command line is
    // read, and kept to the end of the run (its destruction empties ecoEntryPool).
    const EcoTable ecoTable;

    const CommandLine commandLine = readCommandLine(argc, argv);
    if (const std::optional<int> status = answerCommandLine(commandLine, out, err)) return *status;
    const Settings& settings = commandLine.settings;
    const char* fileName = commandLine.fileName;
    InputKind kind;
    const int fd = openPgnFile(fileName, kind);
    if (fd < 0) {
        writeLine(err, "file not found: ", fileName);
        return -1;
    }
    const int status = readFile(fd, kind, settings, out, err);
    ::close(fd);
    return status;
}
