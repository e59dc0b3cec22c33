#include "program/driver.h"

#include <climits>
#include <cstdint>
#include <new>

#include "engine/eco/eco_table.h"
#include "input/byte_source.h"
#include "input/line_index.h"
#include "pgn/game_reader.h"
#include "pgn/input_stream.h"
#include "program/command_line.h"
#include "program/game_writer.h"
#include "program/input_files.h"
#include "program/parallel_reading.h"
#include "program/reading_size.h"

namespace {

// The reading of an input: on `threads` threads (the parallel reading), or in order when that is
// one or the parallel reading cannot start.
int readSource(ByteSource& input, int threads, std::uint64_t totalBytes, const Settings& asked,
               FILE* out, FILE* err, const char* name) {
    // With --locations, the lines are counted on the way, for every reading alike.
    Settings settings = asked;
    LineIndex lines;
    std::optional<LineCountingSource> counting;
    if (settings.locations) {
        counting.emplace(input, lines, name);
        settings.lines = &lines;
    }
    ByteSource& source = counting ? static_cast<ByteSource&>(*counting) : input;
    if (threads > 1) {
        ParallelPlan plan;
        plan.workers = threads - 1;  // the writer's thread reads too, where the workers cannot
        plan.totalBytes = totalBytes;
        plan.source = &source;
        if (const std::optional<int> status = readGamesInParallel(settings, out, err, plan))
            return *status;
    }
    return readGames(source, settings, out, err, totalBytes);
}

// The reading of an opened file, told by its first bytes. A compressed file or an archive is
// decompressed on a thread of its own for the parallel reading whatever its size (its text is
// larger than the file); plain text is read on threads unless the file is too small to gain from
// them. GAMESIFT_THREADS=1 reads either on one thread.
int readOneFile(const OpenedFile& kind, const Settings& settings, FILE* out, FILE* err) {
    const bool small = kind.regular && static_cast<std::uint64_t>(kind.size) < SmallestParallelFile;
    const int plainThreads = small ? 1 : readingThreads(INT_MAX);
    const FileSource opened = sourceOfFile(kind, plainThreads > 1);
    ByteSource& source = *opened.source;
    if (opened.packed)
        return readSource(source, readingThreads(PackedThreads), 0, settings, out, err, kind.name);
    return readSource(source, plainThreads,
                      kind.regular ? static_cast<std::uint64_t>(kind.size) : 0, settings, out, err,
                      kind.name);
}

// The reading of several files as one stream. Their compressed ones are decoded ahead on threads
// of their own unless GAMESIFT_THREADS=1 reads everything on one thread; the plain text is read
// on threads unless it is all in regular files too small to gain from them.
int readFiles(const std::vector<OpenedFile>& files, const Settings& settings, FILE* out,
              FILE* err) {
    const int threads = readingThreads(INT_MAX);
    InputFiles source(files, threads > 1, ReadingStackSize);
    const std::uint64_t size = source.plainSize();
    const bool small = size != 0 && size < SmallestParallelFile;
    return readSource(source, small ? 1 : threads, size, settings, out, err, files.front().name);
}

}  // namespace

int readGames(ByteSource& source, const Settings& settings, FILE* out, FILE* err,
              std::uint64_t totalBytes) {
    GameWriter writer(settings, out, err, totalBytes);
    // A slow pipe's games go out while it keeps the reading waiting.
    const WaitHookScope flushing(source, writer);
    try {
        PgnInput input(source);
        GameReader reader(settings.maxPly, settings.selection.chooser(),
                          moveRecordingFor(settings));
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
    Settings settings = commandLine.settings;
    settings.selection.classifyWith(&ecoTable);
    const std::optional<std::vector<OpenedFile>> files = openInputFiles(commandLine.fileNames, err);
    if (!files) return -1;
    const int status = files->size() == 1 ? readOneFile(files->front(), settings, out, err)
                                          : readFiles(*files, settings, out, err);
    closeInputFiles(*files);
    return status;
}
