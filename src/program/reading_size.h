#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

// How large a reading is: how many threads read a file's games, the chunks they share, and what
// fits under a limit on memory.

// The bytes of a chunk of the parallel reading: small enough that the work spreads evenly over
// many workers and that the first ones have theirs at once, also when the chunks come at a
// decompressor's pace.
constexpr std::size_t ReadingChunkSize = 128 << 10;
// Regular files smaller than this are read in order: starting the threads would cost more than
// they save.
constexpr std::uint64_t SmallestParallelFile = 512 << 10;
// The threads for a compressed file by default: the decompressor, on a thread of its own, feeds
// six workers and the writer; more would only take processors from it.
constexpr int PackedThreads = 7;

// Stack of each thread: far below the system's default, which a run under a memory limit cannot
// spare for many threads. The sanitizers' instrumented frames need much more.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr std::size_t ReadingStackSize = 8u << 20;
#else
constexpr std::size_t ReadingStackSize = 512u << 10;
#endif

// The fewest chunks a parallel reading holds: a worker reads its chunk and the next, the writer
// holds its own, and the filler fills one.
constexpr int MinChunksInFlight = 4;

// The threads that read a file's games: GAMESIFT_THREADS when it is set, where 1 reads and writes
// everything on one thread; else the processors the program may run on, at most mostByDefault.
int readingThreads(int mostByDefault);

// ReadingSize: the worker threads of a parallel reading and the chunks it holds at once.
struct ReadingSize {
    int workers = 0;
    int chunks = MinChunksInFlight;
};

// The size of a parallel reading with up to `workers` workers and chunks of chunkSize bytes:
// enough chunks for every worker to have one in hand and one more read and waiting for the
// writer, and the writer's own. With `memoryLeft` (see memoryLeft(); UINT64_MAX for no limit)
// the threads and chunks take at most half of it, the rest being the writer's, its reading in
// order's and the allocator's: fewer workers, down to one. Nothing when not even one fits.
std::optional<ReadingSize> sizeReading(int workers, std::size_t chunkSize,
                                       std::uint64_t memoryLeft);
