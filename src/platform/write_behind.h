#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/thread.h"

// WriteBehind: blocks of bytes written to a descriptor, in the order they are handed over, on a
// thread of its own, so that the one handing them over goes on while the system copies them (and
// starts putting them on the device, which a file replacing another would otherwise do all at once
// when it gets its name). A few blocks wait at most; the writer's blocks are recycled. Without a
// thread (the system refuses one) each block is written when it is handed over. The first failed
// write is kept and stops all writing.
class WriteBehind {
  public:
    explicit WriteBehind(int fd);
    ~WriteBehind();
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
    static void run(void* self);
    void work();
    void writeBlock(const std::string& block);

    int fd_;
    std::uint64_t written_ = 0;  // bytes written so far, where the next block goes
    std::mutex lock_;            // guards what follows
    std::condition_variable changed_;
    std::deque<std::string> waiting_;
    std::vector<std::string> spare_;
    bool busy_ = false;  // the thread is writing a block
    bool stop_ = false;
    std::atomic<int> error_{0};  // written under the lock
    Thread thread_;
    bool threaded_ = false;
};
