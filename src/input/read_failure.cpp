#include "input/read_failure.h"

#include <cstring>
#include <deque>
#include <mutex>

namespace {

// Above every errno value, so the two kinds of failure never meet.
constexpr int FirstDescribed = 1 << 20;

// The texts of the described failures, in the order of their codes; few in any run (a run ends
// at its first failure), so they are never let go.
struct Descriptions {
    std::mutex lock;
    std::deque<std::string> texts;
};

Descriptions& descriptions() {
    static Descriptions all;
    return all;
}

}  // namespace

int describedFailure(std::string_view text) {
    Descriptions& all = descriptions();
    const std::lock_guard<std::mutex> held(all.lock);
    all.texts.emplace_back(text);
    return FirstDescribed + static_cast<int>(all.texts.size() - 1);
}

std::string readFailureText(int failure) {
    if (failure >= FirstDescribed) {
        Descriptions& all = descriptions();
        const std::lock_guard<std::mutex> held(all.lock);
        const std::size_t index = static_cast<std::size_t>(failure - FirstDescribed);
        if (index < all.texts.size()) return all.texts[index];
    }
    return std::strerror(failure);
}
