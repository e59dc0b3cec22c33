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
// memory stays small on a file of any size, the pages of what a reader lets go of go at once, and
// those of windows more than KeptBehind behind the last one as the reading goes on (a window whose
// pages went still reads the same: they come back).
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
    MappedSource(void* mapping, std::size_t mappedSize, std::size_t skip, std::size_t size);
    // Lets go of the whole pages of the mapping within [from, to) (offsets in the mapping).
    void letGoOfPages(std::size_t from, std::size_t to);

    void* mapping_;
    std::size_t mappedSize_;
    const unsigned char* bytes_;  // the first byte of the input
    std::size_t size_;
    std::size_t handedOut_ = 0;
    std::size_t keptFrom_ = 0;  // in the mapping: the pages before it went with the windows
    std::size_t page_;
};
