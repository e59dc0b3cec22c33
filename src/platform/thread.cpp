/*
 * Runs a plain function on a POSIX thread with a chosen stack size. start packs the function and
 * its context into a heap block, trampoline unpacks it on the new thread, and join waits and then
 * lets the object be started again.
 */
#include "platform/thread.h"

#include <new>

#include <pthread.h>

namespace {

struct Start {
    void (*run)(void*);
    void* context;
};

void* trampoline(void* start) {
    const Start given = *static_cast<Start*>(start);
    // Freed before run is called, so run may take any time without holding the block.
    delete static_cast<Start*>(start);
    given.run(given.context);
    return nullptr;
}

}  // namespace

bool Thread::start(void (*run)(void*), void* context, std::size_t stackSize) {
    if (started_) return false;
    pthread_attr_t attributes;
    if (::pthread_attr_init(&attributes) != 0) return false;
    ::pthread_attr_setstacksize(&attributes, stackSize);
    Start* start = new (std::nothrow) Start{run, context};
    if (start == nullptr) {
        ::pthread_attr_destroy(&attributes);
        return false;
    }
    pthread_t thread;
    const bool made = ::pthread_create(&thread, &attributes, trampoline, start) == 0;
    ::pthread_attr_destroy(&attributes);
    if (!made) {
        // No thread exists to free the block, so it is freed here.
        delete start;
        return false;
    }
    static_assert(sizeof(pthread_t) <= sizeof handle_);
    handle_ = static_cast<unsigned long>(thread);
    started_ = true;
    return true;
}

void Thread::join() {
    if (!started_) return;
    ::pthread_join(static_cast<pthread_t>(handle_), nullptr);
    started_ = false;
}
