/*
 * Walks one read-only mapping with handedOut_, so that a window is just a pair of pointers into
 * it. map() does the checks and the arithmetic, the private constructor stores the results, and
 * the destructor unmaps, after which no window may be used. Positions have two origins: handedOut_
 * and size_ count from the input's first byte, keptFrom_ and the ranges let go from the mapping's,
 * skip_ bytes earlier.
 */
#include "input/mapped_source.h"

#include <sys/mman.h>
#include <unistd.h>

std::unique_ptr<MappedSource> MappedSource::map(int fd, const InputStart& start,
                                                std::uint64_t size) {
    if (start.ended) return nullptr;
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    if (at < 0 || static_cast<std::uint64_t>(at) < start.size) return nullptr;
    const std::uint64_t begin = static_cast<std::uint64_t>(at) - start.size;
    if (size <= begin || size - begin > SIZE_MAX) return nullptr;
    // A mapping begins on a page.
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    // With the descriptor at 10100, 100 bytes in the start and pages of 4096, begin is 10000,
    // mappedFrom 8192 and the skip 1808.
    const std::uint64_t mappedFrom = begin - begin % page;
    const std::size_t mappedSize = static_cast<std::size_t>(size - mappedFrom);
    void* mapping =
        ::mmap(nullptr, mappedSize, PROT_READ, MAP_SHARED, fd, static_cast<off_t>(mappedFrom));
    if (mapping == MAP_FAILED) return nullptr;
    return std::unique_ptr<MappedSource>(
        new MappedSource(mapping, mappedSize, static_cast<std::size_t>(begin - mappedFrom),
                         static_cast<std::size_t>(size - begin), page));
}

MappedSource::MappedSource(void* mapping, std::size_t mappedSize, std::size_t skip,
                           std::size_t size, std::size_t page)
    : mapping_(static_cast<unsigned char*>(mapping)),
      mappedSize_(mappedSize),
      skip_(skip),
      size_(size),
      page_(page) {}

MappedSource::~MappedSource() { ::munmap(mapping_, mappedSize_); }

void MappedSource::letGoOfPages(std::size_t from, std::size_t to) {
    // Rounds inwards, since a page partly outside the range may still be in use: with pages of
    // 4096, 5000 to 13000 becomes 8192 to 12288.
    from = (from + page_ - 1) / page_ * page_;
    to = to / page_ * page_;
    if (to > from) ::madvise(mapping_ + from, to - from, MADV_DONTNEED);
}

void MappedSource::letGo(const unsigned char* begin, std::size_t size) {
    readerLetsGo_ = true;
    if (begin < mapping_ || begin + size > mapping_ + mappedSize_) return;
    const auto from = static_cast<std::size_t>(begin - mapping_);
    // What went with the windows already needs no call.
    if (from + size > keptFrom_) letGoOfPages(from < keptFrom_ ? keptFrom_ : from, from + size);
}

bool MappedSource::next(ByteWindow& window) {
    if (handedOut_ == size_) return false;
    const std::size_t n = size_ - handedOut_ < WindowSize ? size_ - handedOut_ : WindowSize;
    const unsigned char* const first = mapping_ + skip_ + handedOut_;
    window = {first, first + n, handedOut_};
    handedOut_ += n;
    // For a reader that lets go of nothing itself, those behind the reading go a stretch at a
    // time, so that the calls stay few.
    const std::size_t reached = skip_ + handedOut_;
    // With skip_ 0 the first call comes at 20 MiB reached and drops the first 4 MiB, the next at
    // 24 MiB.
    if (!readerLetsGo_ && reached >= keptFrom_ + KeptBehind + LetGoStep) {
        letGoOfPages(keptFrom_, reached - KeptBehind);
        keptFrom_ = (reached - KeptBehind) / page_ * page_;
    }
    return true;
}
