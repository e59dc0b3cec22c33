// Tag reader and tokenizer on arbitrary bytes, walked the way the driver walks a file.
//
// Input layout: byte 0 picks the token buffer's capacity, byte 1 whether a second reader receives
// the same text, and in pieces of what size, the rest is the PGN text. The text is read twice: from
// memory, and through a descriptor that hands it over in small pieces (so refills meet look-ahead
// and push-back at every offset). Both readings must see the same games, tags and tokens, and
// every text must stay inside its limits.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <sys/socket.h>
#include <unistd.h>

#include "pgn/tags.h"
#include "pgn/tokens.h"

namespace {

void check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz_pgn: %s\n", what);
    std::abort();
}

// The capacity for the selector byte: mostly the driver's buffer, often tiny ones, sometimes one
// far larger than any token.
int capacityFor(uint8_t selector) {
    switch (selector % 4) {
        case 0:
            return TokenBufferSize;
        case 1:
            return 1 + (selector >> 2) % 8;
        case 2:
            return 1;
        default:
            return 70000;
    }
}

// Appends what one walk over the input sees to trace; checks the limits on the way.
void walk(PgnInput& input, int capacity, std::size_t size, std::string& trace) {
    // Allocated to the exact capacity so that a write past it is caught.
    std::unique_ptr<char[]> token(new char[static_cast<std::size_t>(capacity)]);
    std::size_t games = 0;
    std::size_t tokens = 0;
    PgnTagList tags;
    while (!input.atEnd()) {
        check(++games <= size + 2, "the game loop makes no progress");
        int c;
        do {
            c = input.read();
        } while (c != '[' && c != EndOfInputChar);
        input.pushBack(c);

        readTags(input, tags);
        trace += "G\n";
        for (int i = 0; i < tags.size(); ++i) {
            const PgnTag& tag = tags.at(i);
            check(std::strlen(tag.name) <= TagTextLimit, "tag name over the limit");
            check(std::strlen(tag.value) <= TagTextLimit, "tag value over the limit");
            trace += "T ";
            trace += tag.name;
            trace += '=';
            trace += tag.value;
            trace += '\n';
        }
        if (tags.size() > 0) {
            check(findTag(&tags, tags.at(0).name) == tags.at(0).value, "findTag misses the first");
        }

        for (;;) {
            // A stale terminator could hide a missing one: fill small buffers first.
            if (capacity <= 4096)
                std::memset(token.get(), 0x55, static_cast<std::size_t>(capacity));
            std::size_t length = 0;
            PgnToken kind = readTokenPastNumbers(input, token.get(), capacity, length);
            check(kind > MoveNumber && kind <= EndOfInput, "token kind out of range");
            if (kind == EndOfInput) {
                check(input.atEnd(), "EndOfInput before the end of the input");
                check(readTokenPastNumbers(input, token.get(), capacity, length) == EndOfInput,
                      "EndOfInput does not repeat");
                break;
            }
            check(length < static_cast<std::size_t>(capacity) && token[length] == '\0',
                  "token length not that of the text stored");
            check(++tokens <= size, "more tokens than bytes");
            check(strnlen(token.get(), static_cast<std::size_t>(capacity)) <
                      static_cast<std::size_t>(capacity),
                  "token text not terminated inside the buffer");
            trace += static_cast<char>('0' + kind);
            trace += ' ';
            trace += token.get();
            trace += '\n';
            if (kind == GameResult) break;
        }
    }
}

// A descriptor that delivers text in pieces of at most piece bytes: each read of a sequenced-packet
// socket returns one packet. Returns -1 when the system refuses (the second reading is then
// skipped).
int piecewiseDescriptor(const uint8_t* text, std::size_t size, std::size_t piece) {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, pair) != 0) return -1;
    int sendBuffer = 4 << 20;
    ::setsockopt(pair[1], SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
    for (std::size_t offset = 0; offset < size; offset += piece) {
        std::size_t n = size - offset < piece ? size - offset : piece;
        if (::send(pair[1], text + offset, n, MSG_DONTWAIT) != static_cast<ssize_t>(n)) {
            ::close(pair[0]);
            ::close(pair[1]);
            return -1;
        }
    }
    ::close(pair[1]);
    return pair[0];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    int capacity = capacityFor(data[0]);
    std::size_t piece = 1 + data[1] % 64;
    const uint8_t* text = data + 2;
    std::size_t length = size - 2;

    std::string fromMemory;
    {
        PgnInput input(text, length);
        walk(input, capacity, length, fromMemory);
    }

    // The second reading costs system calls: only one input in four gets it, and only modest ones.
    if (data[1] >= 64 || length / piece > 20000) return 0;
    int fd = piecewiseDescriptor(text, length, piece);
    if (fd < 0) return 0;
    std::string fromDescriptor;
    {
        PgnInput input(fd);
        walk(input, capacity, length, fromDescriptor);
        check(!input.failed(), "reading the descriptor failed");
    }
    ::close(fd);
    check(fromMemory == fromDescriptor, "memory and descriptor readings differ");
    return 0;
}
