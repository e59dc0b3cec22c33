#pragma once

#include <atomic>
#include <thread>

// PoolLock: the mutual-exclusion lock of one block pool, held only for a few instructions (or one
// heap call). Taken with one atomic exchange and given back with one store, inline: a pool is used
// once per recorded move, and the pools' users are almost always alone. A thread that finds it
// taken yields until it is free.
class PoolLock {
  public:
    constexpr PoolLock() noexcept = default;
    PoolLock(const PoolLock&) = delete;
    PoolLock& operator=(const PoolLock&) = delete;

    void lock() noexcept {
        while (taken.exchange(true, std::memory_order_acquire)) {
            while (taken.load(std::memory_order_relaxed)) std::this_thread::yield();
        }
    }
    void unlock() noexcept { taken.store(false, std::memory_order_release); }

  private:
    std::atomic<bool> taken{false};
};
