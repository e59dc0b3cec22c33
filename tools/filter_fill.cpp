// filter_fill GAMES REMEMBER [FIRST LAST]: fills a duplicate filter that remembers REMEMBER games
// (0: every game) with GAMES distinct synthetic game signatures, numbered from 1, then offers it
// the games FIRST to LAST again. Prints how many games it remembered and how many repeats it
// recognised, the bytes it holds per remembered game (on the heap, and those of its slot array)
// and the time per game, to fill and per repeat. For the scale scripts and for re-running the
// filter's memory figures; run it under /usr/bin/time for the peak resident memory.
#include <malloc.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "book/game_filter.h"

namespace {

using Clock = std::chrono::steady_clock;

// Game n's signature: a bijection of n (splitmix64's finaliser), so distinct numbers give
// distinct signatures, spread over both halves as the hash codes of real games are.
GameSignature signatureOf(uint64_t game) {
    uint64_t z = game * 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return GameSignature{static_cast<uint32_t>(z), static_cast<uint32_t>(z >> 32)};
}

// Bytes the allocator has handed out and not taken back.
size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

double nanosecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

// A count from the command line: decimal digits only, within 32 bits.
bool parseCount(const char* text, uint32_t& value) {
    if (*text == '\0' || std::strspn(text, "0123456789") != std::strlen(text)) return false;
    errno = 0;
    const unsigned long long parsed = std::strtoull(text, nullptr, 10);
    if (errno != 0 || parsed > UINT32_MAX) return false;
    value = static_cast<uint32_t>(parsed);
    return true;
}

// A game that sampling and the length limit always keep, so that the choice is the duplicate
// test's alone.
constexpr int LongGame = MinGamePlies;

bool isRepeat(GameFilter& filter, uint64_t game) {
    return filter.choose(signatureOf(game), LongGame) == GameChoice::Duplicate;
}

}  // namespace

int main(int argc, char** argv) {
    uint32_t games = 0, remember = 0, first = 1, last = 0;
    const bool repeats = argc == 5;
    if ((argc != 3 && !repeats) || !parseCount(argv[1], games) || !parseCount(argv[2], remember) ||
        (repeats && (!parseCount(argv[3], first) || !parseCount(argv[4], last)))) {
        std::fprintf(stderr, "Usage: filter_fill GAMES REMEMBER [FIRST LAST]\n");
        return 2;
    }

    const size_t heapBefore = heapInUse();
    GameFilter filter(0, remember);

    const Clock::time_point fillStart = Clock::now();
    uint32_t kept = 0;
    for (uint64_t game = 1; game <= games; ++game) {
        if (!isRepeat(filter, game)) ++kept;
    }
    const double fillNs = nanosecondsSince(fillStart);
    const size_t heapBytes = heapInUse() - heapBefore;

    const Clock::time_point repeatStart = Clock::now();
    uint32_t recognised = 0, offered = 0;
    for (uint64_t game = first; game <= last; ++game, ++offered) {
        if (isRepeat(filter, game)) ++recognised;
    }
    const double repeatNs = nanosecondsSince(repeatStart);

    const size_t remembered = filter.recordedGames();
    std::printf("games %u, remember %u%s: %zu remembered in %zu slots, %u kept\n", games, remember,
                remember == RememberEveryGame ? " (every game)" : "", remembered,
                filter.recorded().slotCount(), kept);
    if (repeats) {
        std::printf("repeats of games %u to %u: %u recognised, %u not\n", first, last, recognised,
                    offered - recognised);
    }
    if (remembered > 0) {
        const double per = static_cast<double>(remembered);
        const size_t slots = filter.memoryBytes();
        std::printf("bytes per remembered game: ");
        // An allocator that does not keep the counts (a sanitizer's) leaves the heap's figure out.
        if (heapBytes >= slots) {
            std::printf("%.1f on the heap; ", static_cast<double>(heapBytes) / per);
        }
        std::printf("slots %.1f", static_cast<double>(slots) / per);
        if (heapBytes >= slots) {
            std::printf(", the allocator's own %.1f", static_cast<double>(heapBytes - slots) / per);
        }
        std::printf("\n");
    }
    std::printf("ns per game: %.1f to fill", games > 0 ? fillNs / games : 0.0);
    if (offered > 0) std::printf(", %.1f per repeat", repeatNs / offered);
    std::printf("\n");
    return 0;
}
