#pragma once

#include <string>
#include <utility>
#include <vector>

#include "pgn/input_stream.h"
#include "pgn/tokens.h"

// One token as the tests compare it: its kind and its text.
using TokenSeen = std::pair<PgnToken, std::string>;

// Every token of the input up to (not including) EndOfInput.
inline std::vector<TokenSeen> tokensOf(PgnInput& input, int capacity = TokenBufferSize) {
    std::vector<TokenSeen> tokens;
    std::vector<char> buffer(static_cast<std::size_t>(capacity));
    for (;;) {
        PgnToken kind = readToken(input, buffer.data(), capacity);
        if (kind == EndOfInput) return tokens;
        tokens.emplace_back(kind, std::string(buffer.data()));
    }
}

// chunk: hand the text to the reader that many bytes at a time (0: all at once), so tokens meet
// the end of the buffered bytes at every place.
inline std::vector<TokenSeen> tokensOf(const std::string& text, int capacity = TokenBufferSize,
                                       std::size_t chunk = 0) {
    PgnInput input(text.data(), text.size(), chunk);
    return tokensOf(input, capacity);
}
