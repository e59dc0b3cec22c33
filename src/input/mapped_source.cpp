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
      size_(size),
      page_(static_cast<std::size_t>(::sysconf(_SC_PAGESIZE))) {}

MappedSource::~MappedSource() { ::munmap(mapping_, mappedSize_); }

void MappedSource::letGoOfPages(std::size_t from, std::size_t to) {
    from = (from + page_ - 1) / page_ * page_;
    to = to / page_ * page_;
    if (to > from)
        ::madvise(static_cast<unsigned char*>(mapping_) + from, to - from, MADV_DONTNEED);
}

void MappedSource::letGo(const unsigned char* begin, std::size_t size) {
    const auto* const first = static_cast<const unsigned char*>(mapping_);
    if (begin < first || begin + size > first + mappedSize_) return;
    const auto from = static_cast<std::size_t>(begin - first);
    // What went with the windows already needs no call.
    if (from + size > keptFrom_) letGoOfPages(from < keptFrom_ ? keptFrom_ : from, from + size);
}

bool MappedSource::next(ByteWindow& window) {
    if (handedOut_ == size_) return false;
    const std::size_t n = size_ - handedOut_ < WindowSize ? size_ - handedOut_ : WindowSize;
    window = {bytes_ + handedOut_, bytes_ + handedOut_ + n, handedOut_};
    handedOut_ += n;
    // Those behind the reading go a stretch at a time, so that the calls stay few.
    const auto skip =
        static_cast<std::size_t>(bytes_ - static_cast<const unsigned char*>(mapping_));
    if (skip + handedOut_ >= keptFrom_ + KeptBehind + LetGoStep) {
        const std::size_t until = skip + handedOut_ - KeptBehind;
        letGoOfPages(keptFrom_, until);
        keptFrom_ = until / page_ * page_;
    }
    return true;
}
