#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "input/byte_source.h"
#include "input/input_start.h"

// MappedSource: a regular file mapped into memory, from where its reading stood before its first
// bytes were read (see InputStart) to the end it had when it was opened, handed out in windows of
// WindowSize bytes that stay valid as long as the source (see ByteSource::windowsStay). Nothing is
// copied: the bytes are the pages of the system's file cache. The pages of windows well behind the
// last one are let go of as the reading goes on, so that the process's resident memory stays small
// on a file of any size (a window let go of still reads the same: its pages come back).
class MappedSource final : public ByteSource {
  public:
    static constexpr std::size_t WindowSize = std::size_t{8} << 20;

    // The source of fd, whose first `start.size` bytes were just read, and which held `size` bytes
    // when it was opened; null when it cannot be mapped (it is then read as it comes).
    static std::unique_ptr<MappedSource> map(int fd, const InputStart& start, std::uint64_t size);
    ~MappedSource() override;
    MappedSource(const MappedSource&) = delete;
    MappedSource& operator=(const MappedSource&) = delete;

    bool next(ByteWindow& window) override;
    int error() const override { return 0; }
    bool windowsStay() const override { return true; }

  private:
    MappedSource(void* mapping, std::size_t mappedSize, std::size_t skip, std::size_t size);

    void* mapping_;
    std::size_t mappedSize_;
    const unsigned char* bytes_;  // the first byte of the input
    std::size_t size_;
    std::size_t handedOut_ = 0;
    std::size_t keptFrom_ = 0;  // where the pages still mapped begin
};
