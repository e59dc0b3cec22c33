#include "platform/removal_on_signal.h"

#include <atomic>
#include <csignal>
#include <cstring>

#include <unistd.h>

namespace {

constexpr int Slots = 8;
constexpr std::size_t LongestName = 4096;

// A name in a slot counts once `used` is set, after it was written; the handler reads only
// names whose slot is used.
struct Slot {
    std::atomic<bool> used{false};
    char name[LongestName];
};
Slot slots[Slots];

// SIGBUS: an input file read through its mapping was cut short by someone else meanwhile.
constexpr int EndingSignals[] = {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGBUS};

extern "C" void removeAndEnd(int signal) {
    for (Slot& slot : slots) {
        if (slot.used.load()) ::unlink(slot.name);
    }
    std::signal(signal, SIG_DFL);
    ::raise(signal);
}

void installOnce() {
    static const bool installed = [] {
        for (const int signal : EndingSignals) {
            struct sigaction now;
            if (::sigaction(signal, nullptr, &now) != 0 || now.sa_handler != SIG_DFL) continue;
            struct sigaction action {};
            action.sa_handler = removeAndEnd;
            sigemptyset(&action.sa_mask);
            ::sigaction(signal, &action, nullptr);
        }
        return true;
    }();
    (void)installed;
}

}  // namespace

bool removeOnSignal(const char* name) {
    if (std::strlen(name) >= LongestName) return false;
    installOnce();
    for (Slot& slot : slots) {
        if (slot.used.load()) continue;
        std::strcpy(slot.name, name);
        slot.used.store(true);
        return true;
    }
    return false;
}

void keepOnSignal(const char* name) {
    for (Slot& slot : slots) {
        if (slot.used.load() && std::strcmp(slot.name, name) == 0) slot.used.store(false);
    }
}
