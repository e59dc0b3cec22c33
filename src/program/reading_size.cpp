/*
 * Decides how many threads read games and how many chunks they share. readingThreads() takes the
 * count from the environment or the processors, and sizeReading() lowers a worker count until it
 * fits the memory, then derives the chunks from it.
 */
#include "program/reading_size.h"

#include <cstdlib>
#include <thread>

#include <sched.h>

#include "program/command_line.h"

namespace {

// What a worker's reading takes besides its stack and its chunks: its board, move records, tags,
// buffers and batches.
constexpr std::uint64_t WorkerHeap = 256 * 1024;

int chunksFor(int workers) {
    const int chunks = 3 * workers + 4;
    return chunks < MinChunksInFlight ? MinChunksInFlight : chunks;
}

}  // namespace

int readingThreads(int mostByDefault) {
    const char* setting = std::getenv("GAMESIFT_THREADS");
    if (setting != nullptr && *setting != '\0') {
        const int wanted = parseSwitchValue(setting);
        return wanted < 1 ? 1 : wanted > 256 ? 256 : wanted;
    }
    int processors = static_cast<int>(std::thread::hardware_concurrency());
    cpu_set_t allowed;
    // The affinity mask, when it can be read, replaces the hardware count, which may be 0 when
    // unknown.
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) processors = CPU_COUNT(&allowed);
    return processors < 1 ? 1 : processors > mostByDefault ? mostByDefault : processors;
}

std::optional<ReadingSize> sizeReading(int workers, std::size_t chunkSize,
                                       std::uint64_t memoryLeft) {
    if (workers < 0) workers = 0;
    if (memoryLeft != UINT64_MAX) {
        const std::uint64_t chunkCost = chunkSize + chunkSize / 2;  // with its games
        const std::uint64_t workerCost = ReadingStackSize + WorkerHeap + 3 * chunkCost;
        const std::uint64_t fixed = ReadingStackSize + (MinChunksInFlight + 1) * chunkCost;
        const std::uint64_t budget = memoryLeft / 2;
        // With 128 KiB chunks and 512 KiB stacks, a chunk costs 192 KiB, a worker 1344 KiB and the
        // fixed part 1472 KiB, so one worker needs a budget of 2816 KiB, or 5632 KiB of memory
        // left.
        if (budget < fixed + workerCost) return std::nullopt;
        const std::uint64_t fit = (budget - fixed) / workerCost;
        if (fit < static_cast<std::uint64_t>(workers)) workers = static_cast<int>(fit);
    }
    return ReadingSize{workers, chunksFor(workers)};
}
