#include "platform/memory_limit.h"

#include <cstdio>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// The limit's soft value in bytes, or UINT64_MAX when there is none.
std::uint64_t limitOf(int resource) {
    rlimit limit{};
    if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return UINT64_MAX;
    return limit.rlim_cur;
}

}  // namespace

std::uint64_t memoryLeft() {
    const std::uint64_t space = limitOf(RLIMIT_AS);
    const std::uint64_t data = limitOf(RLIMIT_DATA);
    if (space == UINT64_MAX && data == UINT64_MAX) return UINT64_MAX;
    // The pages mapped in all, and those of data and stack, as the kernel counts them.
    unsigned long long size = 0, resident = 0, shared = 0, text = 0, library = 0, dataPages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%llu %llu %llu %llu %llu %llu", &size, &resident, &shared, &text,
                        &library, &dataPages) != 6)
            size = dataPages = 0;
        std::fclose(statm);
    }
    const std::uint64_t page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    auto left = [page](std::uint64_t limit, std::uint64_t pages) -> std::uint64_t {
        if (limit == UINT64_MAX) return UINT64_MAX;
        const std::uint64_t used = pages * page;
        return used < limit ? limit - used : 0;
    };
    const std::uint64_t a = left(space, size);
    const std::uint64_t b = left(data, dataPages);
    return a < b ? a : b;
}
