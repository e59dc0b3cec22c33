#pragma once

#include <atomic>

// ShortLock: a lock for a few dozen instructions at a time, taken often by many threads. A thread
// that finds it taken spins a while, then gives its processor away, rather than sleep in the
// system and be woken, which costs far more than such a hold. Meets BasicLockable
// (std::lock_guard).
class ShortLock {
  public:
    void lock() noexcept {
        while (taken_.exchange(true, std::memory_order_acquire)) waitUntilFree();
    }
    void unlock() noexcept { taken_.store(false, std::memory_order_release); }

  private:
    void waitUntilFree() noexcept;

    std::atomic<bool> taken_{false};
};
