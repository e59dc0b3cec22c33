/*
 * The slow path of a lock: returning means only that the lock looked free, so lock() repeats its
 * exchange.
 */
#include "platform/short_lock.h"

#include <sched.h>

void ShortLock::waitUntilFree() noexcept {
    for (int spins = 0; taken_.load(std::memory_order_relaxed); ++spins) {
        if (spins < 64) {
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        } else {
            ::sched_yield();
        }
    }
}
