#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/block_hand_off.h"

// WriteBehind: blocks of bytes written to a descriptor, in the order they are handed over, on a
// thread of its own, so that the one handing them over goes on while the system copies them (and
// starts putting them on the device, which a file replacing another would otherwise do all at once
// when it gets its name). A few blocks wait at most; the writer's blocks are recycled. Without a
// thread (the system refuses one) each block is written when it is handed over. The first failed
// write is kept and stops all writing.
class WriteBehind {
  public:
    explicit WriteBehind(int fd);
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;

    // Takes the bytes of `block` to be written and leaves it an empty block to fill (of a
    // capacity of earlier blocks).
    void hand(std::string& block);
    // Waits until every block handed over is written; the errno of the first failed write, or 0.
    int drain();
    // The same, and then writes `block` (left empty) on the calling thread.
    int drain(std::string& block);
    // Nothing more is handed over: the thread ends now, without being waited for until the
    // WriteBehind goes.
    void retire();
    // The errno of the first failed write so far, or 0.
    int error() const { return error_.load(std::memory_order_relaxed); }

  private:
    // Writes a block handed over, unless a write failed before, and empties it.
    static void writeOn(void* self, std::string& block);
    void writeBlock(const std::string& block);

    int fd_;
    std::uint64_t written_ = 0;  // bytes written so far, where the next block goes
    std::atomic<int> error_{0};
    BlockHandOff<std::string> handOff_;  // last: its thread may write at once
};
