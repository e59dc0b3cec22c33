#include "input/line_index.h"

#include <cstddef>
#include <cstring>
#include <utility>

void LineIndex::beginPart(std::uint64_t offset, std::string name) {
    const std::lock_guard<std::mutex> lock(mutex_);
    parts_.push_back({offset, feedCount_, std::move(name)});
}

void LineIndex::appendFeed(std::uint64_t offset) {
    std::uint64_t distance = offset + 1 - lastFeed_;
    lastFeed_ = offset + 1;
    while (distance >= 0x80) {
        feeds_.push_back(static_cast<unsigned char>(distance | 0x80));
        distance >>= 7;
    }
    feeds_.push_back(static_cast<unsigned char>(distance));
    ++feedCount_;
}

void LineIndex::noteBytes(const unsigned char* begin, const unsigned char* end,
                          std::uint64_t offset) {
    const std::lock_guard<std::mutex> lock(mutex_);
    end_ = offset + static_cast<std::uint64_t>(end - begin);
    for (const unsigned char* p = begin; p != end;) {
        const void* feed = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        if (feed == nullptr) break;
        const auto* at = static_cast<const unsigned char*>(feed);
        appendFeed(offset + static_cast<std::uint64_t>(at - begin));
        p = at + 1;
    }
    // So that a stretch of lines no note is about costs no memory once the reader is past it.
    if (end_ > lag_ && end_ - lag_ > readEnd_) {
        readTo(end_ - lag_);
        letGoOfRead();
    }
}

Location LineIndex::locateEnd() {
    std::uint64_t end;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        end = end_;
    }
    return locate(end);
}

void LineIndex::readTo(std::uint64_t offset) {
    // An offset before the place reached is read again from the start, unless that start was let
    // go (the reader then asked for it after saying it would not).
    if (offset < readEnd_ && !forgotten_) {
        readAt_ = 0;
        feedsRead_ = 0;
        readEnd_ = 0;
    }
    // The feeds before the offset: readEnd_ is just past the last feed read.
    while (readAt_ < feeds_.size()) {
        std::uint64_t distance = 0;
        std::size_t at = readAt_;
        for (int shift = 0;; shift += 7) {
            const unsigned char byte = feeds_[at++];
            distance |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
            if ((byte & 0x80) == 0) break;
        }
        if (readEnd_ + distance > offset) break;  // that feed is at the offset or after it
        readEnd_ += distance;
        readAt_ = at;
        ++feedsRead_;
    }
}

void LineIndex::forgetBefore(std::uint64_t offset) {
    const std::lock_guard<std::mutex> lock(mutex_);
    readTo(offset);
    letGoOfRead();
}

void LineIndex::letGoOfRead() {
    // Once the feeds read are many and at least half of what is held, so that the move of the
    // rest costs no more than their reading did.
    constexpr std::size_t FewestLetGo = 64 * 1024;
    if (readAt_ < FewestLetGo || readAt_ < feeds_.size() / 2) return;
    feeds_.erase(feeds_.begin(), feeds_.begin() + static_cast<std::ptrdiff_t>(readAt_));
    readAt_ = 0;
    forgotten_ = true;
}

Location LineIndex::locate(std::uint64_t offset) {
    const std::lock_guard<std::mutex> lock(mutex_);
    readTo(offset);
    Location location;
    for (auto part = parts_.rbegin(); part != parts_.rend(); ++part) {
        if (part->offset <= offset) {
            location.name = part->name;
            location.line = feedsRead_ - part->feedsBefore + 1;
            break;
        }
    }
    if (parts_.empty()) location.line = feedsRead_ + 1;
    return location;
}

LineCountingSource::LineCountingSource(ByteSource& inner, LineIndex& index, std::string firstName)
    : inner_(inner), index_(index), firstName_(std::move(firstName)) {}

bool LineCountingSource::next(ByteWindow& window) {
    if (!inner_.next(window)) return false;
    const std::uint64_t serial = inner_.partSerial();
    if (!begun_ || serial != serial_) {
        std::string name = inner_.partName();
        index_.beginPart(window.offset, name.empty() ? firstName_ : std::move(name));
        begun_ = true;
        serial_ = serial;
    }
    index_.noteBytes(window.begin, window.end, window.offset);
    return true;
}
