#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "input/byte_source.h"
#include "input/input_start.h"

// MappedSource: a regular file mapped into memory, from where its reading stood before its first
// bytes were read (see InputStart) to the end it had when it was opened, handed out in windows of
// WindowSize bytes that stay valid as long as the source (see ByteSource::windowsStay). Nothing is
// copied: the bytes are the pages of the system's file cache. So that the process's resident
// memory stays small on a file of any size, the pages of what a reader lets go of go at once; for
// a reader that never lets go (one that reads the windows in order and holds none), those of
// windows more than KeptBehind behind the last one go as the reading goes on. A window whose pages
// went still reads the same: they come back.
class MappedSource final : public ByteSource {
  public:
    // A window is as large as a descriptor's load, so that a reader of windows stands as far
    // behind the bytes handed out as it does on any other source (see LineIndex::InOrderLag).
    static constexpr std::size_t WindowSize = std::size_t{256} << 10;
    static constexpr std::size_t KeptBehind = std::size_t{16} << 20;
    // The pages of windows go a stretch of this many bytes at a time, so that the calls stay few.
    static constexpr std::size_t LetGoStep = std::size_t{4} << 20;

    // The source of fd, whose first `start.size` bytes were just read, and which held `size` bytes
    // when it was opened; null when it cannot be mapped (it is then read as it comes).
    static std::unique_ptr<MappedSource> map(int fd, const InputStart& start, std::uint64_t size);
    ~MappedSource() override;
    MappedSource(const MappedSource&) = delete;
    MappedSource& operator=(const MappedSource&) = delete;

    bool next(ByteWindow& window) override;
    int error() const override { return 0; }
    bool windowsStay() const override { return true; }
    void letGo(const unsigned char* begin, std::size_t size) override;

  private:
    MappedSource(void* mapping, std::size_t mappedSize, std::size_t skip, std::size_t size,
                 std::size_t page);
    // Lets go of the whole pages of the mapping within [from, to) (offsets in the mapping).
    void letGoOfPages(std::size_t from, std::size_t to);

    unsigned char* mapping_;
    std::size_t mappedSize_;
    std::size_t skip_;  // where the input's first byte stands in the mapping
    std::size_t size_;  // the input's bytes
    std::size_t page_;
    std::size_t handedOut_ = 0;
    std::size_t keptFrom_ = 0;   // in the mapping: the pages before it went with the windows
    bool readerLetsGo_ = false;  // a reader let go of bytes: the windows' pages are its to let go
};
