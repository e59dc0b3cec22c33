#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "input/byte_source.h"

// Location: where a byte of the input stands: the name of the file (of the member, in an
// archive) it belongs to and its line there, from 1.
struct Location {
    std::string name;
    std::uint64_t line = 1;
};

// LineIndex: where the lines of an input begin and where its files (and archives' members) begin,
// noted as the bytes pass (see LineCountingSource), so that an offset of the input can be told as
// a name and a line long after its bytes are gone. Each line costs about a byte. One thread notes,
// another may locate at the same time.
class LineIndex {
  public:
    // How far behind the bytes noted last a reader reading them in order can stand: a window of
    // the source and the longest token a note is about, with room to spare.
    static constexpr std::uint64_t InOrderLag = 4u << 20;

    // A reader may stand up to `lag` bytes behind the bytes noted last (more than InOrderLag when
    // chunks are read ahead of it): the lines before that are let go, asked about or not.
    void keepBehind(std::uint64_t lag) {
        const std::lock_guard<std::mutex> lock(mutex_);
        lag_ = lag;
    }
    // A new part (file or member) named `name` begins at `offset`.
    void beginPart(std::uint64_t offset, std::string name);
    // Notes the line feeds of the bytes [begin, end), which stand at `offset` in the input.
    void noteBytes(const unsigned char* begin, const unsigned char* end, std::uint64_t offset);

    // Where the byte at `offset` stands. Offsets asked one after another in input order cost only
    // the lines between them.
    Location locate(std::uint64_t offset);
    // Where the bytes noted so far end: the place of the byte that would come next.
    Location locateEnd();
    // No offset before `offset` will be asked again: the lines before it are let go, so that the
    // index holds only the stretch between the reader and the bytes noted ahead of it.
    void forgetBefore(std::uint64_t offset);
    // The memory the noted lines take.
    std::size_t heldBytes() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return feeds_.capacity();
    }

  private:
    // A part of the input: where it begins, and the number of line feeds before it.
    struct Part {
        std::uint64_t offset;
        std::uint64_t feedsBefore;
        std::string name;
    };
    void appendFeed(std::uint64_t offset);
    // Reads the feeds up to the offset, and lets go of those read when they are many (with
    // mutex_ held).
    void readTo(std::uint64_t offset);
    void letGoOfRead();

    std::mutex mutex_;
    std::vector<Part> parts_;
    // The offsets of the line feeds, each as the distance from the one before: 7 bits a byte, the
    // high bit set on all bytes but a distance's last.
    std::vector<unsigned char> feeds_;
    std::uint64_t feedCount_ = 0;
    std::uint64_t lastFeed_ = 0;  // offset of the last line feed noted, plus one
    std::uint64_t end_ = 0;       // offset of the last byte noted, plus one
    std::uint64_t lag_ = InOrderLag;

    // Where the last locate() stopped: the feeds read and the offset after the last of them.
    // feeds_ begins at the first feed not let go.
    bool forgotten_ = false;
    std::size_t readAt_ = 0;
    std::uint64_t feedsRead_ = 0;
    std::uint64_t readEnd_ = 0;
};

// LineCountingSource: another source's bytes unchanged, their lines and parts noted in a LineIndex
// on the way. A part begins where the source's partSerial() changes; the first has `firstName`
// when the source names none.
class LineCountingSource final : public ByteSource {
  public:
    LineCountingSource(ByteSource& inner, LineIndex& index, std::string firstName);

    bool next(ByteWindow& window) override;
    int error() const override { return inner_.error(); }
    std::uint64_t start() const override { return inner_.start(); }
    bool windowsStay() const override { return inner_.windowsStay(); }
    void letGo(const unsigned char* begin, std::size_t size) override { inner_.letGo(begin, size); }
    void setWaitHook(WaitHook* hook) override { inner_.setWaitHook(hook); }

  private:
    ByteSource& inner_;
    LineIndex& index_;
    std::string firstName_;
    bool begun_ = false;
    std::uint64_t serial_ = 0;
};
