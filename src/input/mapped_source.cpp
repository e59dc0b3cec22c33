#include "input/mapped_source.h"

#include <sys/mman.h>
#include <unistd.h>

namespace {

// How far behind the window handed out last the pages are kept: readers of the windows before it
// (the workers of the parallel reading) are seldom further behind, and one that is reads the
// pages again from the file cache.
constexpr std::size_t KeptBehind = 4 * MappedSource::WindowSize;

}  // namespace

std::unique_ptr<MappedSource> MappedSource::map(int fd, const InputStart& start,
                                                std::uint64_t size) {
    if (start.ended) return nullptr;
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    if (at < 0 || static_cast<std::uint64_t>(at) < start.size) return nullptr;
    const std::uint64_t begin = static_cast<std::uint64_t>(at) - start.size;
    if (size <= begin || size - begin > SIZE_MAX) return nullptr;
    // A mapping begins on a page.
    const std::uint64_t page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    const std::uint64_t mappedFrom = begin - begin % page;
    const std::size_t mappedSize = static_cast<std::size_t>(size - mappedFrom);
    void* mapping =
        ::mmap(nullptr, mappedSize, PROT_READ, MAP_SHARED, fd, static_cast<off_t>(mappedFrom));
    if (mapping == MAP_FAILED) return nullptr;
    return std::unique_ptr<MappedSource>(
        new MappedSource(mapping, mappedSize, static_cast<std::size_t>(begin - mappedFrom),
                         static_cast<std::size_t>(size - begin)));
}

MappedSource::MappedSource(void* mapping, std::size_t mappedSize, std::size_t skip,
                           std::size_t size)
    : mapping_(mapping),
      mappedSize_(mappedSize),
      bytes_(static_cast<const unsigned char*>(mapping) + skip),
      size_(size) {}

MappedSource::~MappedSource() { ::munmap(mapping_, mappedSize_); }

bool MappedSource::next(ByteWindow& window) {
    if (handedOut_ == size_) return false;
    const std::size_t n = size_ - handedOut_ < WindowSize ? size_ - handedOut_ : WindowSize;
    window = {bytes_ + handedOut_, bytes_ + handedOut_ + n, handedOut_};
    handedOut_ += n;
    // Let go of whole windows only, so that the calls stay few.
    const std::size_t skip =
        static_cast<std::size_t>(bytes_ - static_cast<const unsigned char*>(mapping_));
    if (handedOut_ > KeptBehind + WindowSize) {
        const std::size_t until = (skip + handedOut_ - KeptBehind) / WindowSize * WindowSize;
        if (until > keptFrom_) {
            ::madvise(static_cast<unsigned char*>(mapping_) + keptFrom_, until - keptFrom_,
                      MADV_DONTNEED);
            keptFrom_ = until;
        }
    }
    return true;
}
