#pragma once

#include <cstddef>

// Thread: one thread of the program's own, started with a stack of a chosen size (the default of
// eight megabytes of address space per thread is what a run under a memory limit cannot spare).
// Joined when destroyed.
class Thread {
  public:
    Thread() = default;
    ~Thread() { join(); }
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Runs run(context) on a new thread; false when the system refuses to make one.
    bool start(void (*run)(void*), void* context, std::size_t stackSize);
    // Waits for the thread to end; nothing when none was started.
    void join();

  private:
    unsigned long handle_ = 0;
    bool started_ = false;
};
