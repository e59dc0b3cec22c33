#include "platform/write_behind.h"

#include <fcntl.h>
#include <cerrno>

#include "platform/write_all.h"

namespace {

// Blocks handed over and not yet written, at most: the one handing them over waits beyond that.
constexpr std::size_t MostWaiting = 4;
// The thread only writes: a small stack does.
constexpr std::size_t StackBytes = 256 * 1024;

}  // namespace

WriteBehind::WriteBehind(int fd) : fd_(fd), handOff_(writeOn, this, MostWaiting, StackBytes) {}

// Blocks left at the end are not wanted: a finished file was drained first.
void WriteBehind::retire() { handOff_.retire(); }

void WriteBehind::writeOn(void* self, std::string& block) {
    WriteBehind& behind = *static_cast<WriteBehind*>(self);
    if (behind.error_.load() == 0) behind.writeBlock(block);
    block.clear();
}

void WriteBehind::writeBlock(const std::string& block) {
    int failure = 0;
    if (!writeAll(fd_, block.data(), block.size())) failure = errno != 0 ? errno : EIO;
#ifdef SYNC_FILE_RANGE_WRITE
    // The bytes start for the device now, on this thread: a file that replaces another has all
    // its bytes started when it gets its name, and that is then little work. A descriptor that
    // is no file refuses, which changes nothing.
    if (failure == 0)
        ::sync_file_range(fd_, static_cast<off_t>(written_), static_cast<off_t>(block.size()),
                          SYNC_FILE_RANGE_WRITE);
#endif
    written_ += block.size();
    // One thread writes at a time: the first failure stays.
    int none = 0;
    if (failure != 0) error_.compare_exchange_strong(none, failure);
}

void WriteBehind::hand(std::string& block) {
    if (block.empty()) return;
    const std::size_t capacity = block.capacity();
    handOff_.hand(block);
    // A block of its own when none was spare, made outside the hand-off's lock.
    if (block.capacity() < capacity) block.reserve(capacity);
}

int WriteBehind::drain(std::string& block) {
    if (drain() == 0 && !block.empty()) writeBlock(block);
    block.clear();
    return error_.load();
}

int WriteBehind::drain() {
    handOff_.settle();
    return error_.load();
}
