#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "input/descriptor_input.h"
#include "input/input_start.h"
#include "input/wait_hook.h"

// ByteWindow: a run of input bytes [begin, end) and the offset of its first byte in the input.
struct ByteWindow {
    const unsigned char* begin = nullptr;
    const unsigned char* end = nullptr;
    std::uint64_t offset = 0;
};

// ByteSource: where a reader's bytes come from, one window after another in input order. A window
// stays valid until the next call of next(), or as long as the source when windowsStay().
class ByteSource {
  public:
    virtual ~ByteSource() = default;
    // The window after the previous one (never empty); false when there is none: the input ended,
    // or reading failed (error() tells).
    virtual bool next(ByteWindow& window) = 0;
    // errno of the read error that ended the input, 0 after a clean end or while reading goes on.
    virtual int error() const = 0;
    // The offset in the input of the first byte the next window will start with, before any
    // window was given: where reading starts.
    virtual std::uint64_t start() const { return 0; }
    // Whether every window stays valid, unchanged, as long as the source (a mapped file): its
    // readers may then hold on to the bytes rather than copy them, and tell with letGo() which
    // they are done with.
    virtual bool windowsStay() const { return false; }
    // The bytes [begin, begin + size) of a window, held on to, will not be read again: a mapped
    // source lets go of their pages (they still read the same, from the file's cache).
    virtual void letGo(const unsigned char* begin, std::size_t size) {
        static_cast<void>(begin);
        static_cast<void>(size);
    }
    // Who is told when the reading of a window has to wait for input that has not come (see
    // WaitHook); null for nobody. A source that never waits has no one to tell.
    virtual void setWaitHook(WaitHook* hook) { static_cast<void>(hook); }
    // Which part of the input (a file of several, an archive's member) the last window belongs
    // to: a number that changes where a part begins, and the part's name, empty when it has none
    // of its own. A window never spans two parts.
    virtual std::uint64_t partSerial() const { return 0; }
    virtual std::string partName() const { return {}; }
};

// WaitHookScope: a source's wait hook for as long as the scope lives.
class WaitHookScope {
  public:
    WaitHookScope(ByteSource& source, WaitHook& hook) : source_(source) {
        source.setWaitHook(&hook);
    }
    ~WaitHookScope() { source_.setWaitHook(nullptr); }
    WaitHookScope(const WaitHookScope&) = delete;
    WaitHookScope& operator=(const WaitHookScope&) = delete;

  private:
    ByteSource& source_;
};

// DescriptorSource: a file descriptor read in loads of one buffer, after the bytes already read
// from it to tell what it holds (see InputStart), when there are any. One that `waitsForData` (a
// pipe, a terminal) tells its wait hook while it stays silent (see DescriptorInput). The
// descriptor stays open and belongs to the caller.
class DescriptorSource final : public ByteSource {
  public:
    static constexpr std::size_t BufferSize = 256 * 1024;

    explicit DescriptorSource(int fd, const InputStart& start = {}, bool waitsForData = false);
    bool next(ByteWindow& window) override;
    int error() const override { return input_.error(); }
    void setWaitHook(WaitHook* hook) override { input_.setWaitHook(hook); }

  private:
    std::unique_ptr<unsigned char[]> buffer_;
    std::uint64_t offset_ = 0;  // of the next load
    DescriptorInput input_;
    bool ended_ = false;
};

// MemorySource: bytes in memory handed out `chunk` at a time (all at once for 0), the way a file
// comes in loads. The bytes must outlive the source.
class MemorySource final : public ByteSource {
  public:
    MemorySource(const void* data, std::size_t size, std::size_t chunk = 0);
    bool next(ByteWindow& window) override;
    int error() const override { return 0; }

  private:
    const unsigned char* data_;
    std::size_t size_;
    std::size_t chunk_;
    std::size_t handedOut_ = 0;
};
