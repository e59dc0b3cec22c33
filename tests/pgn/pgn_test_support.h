#pragma once

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "pgn/input_stream.h"
#include "pgn/tokens.h"

// One token as the tests compare it: its kind and its text.
using TokenSeen = std::pair<PgnToken, std::string>;

// Every token of the input up to (not including) EndOfInput, as the game reader reads them: move
// numbers read past. Each token's reported length is checked against its text.
inline std::vector<TokenSeen> tokensOf(PgnInput& input, int capacity = TokenBufferSize) {
    std::vector<TokenSeen> tokens;
    std::vector<char> buffer(static_cast<std::size_t>(capacity));
    for (;;) {
        std::size_t length = 0;
        const PgnToken kind = readTokenPastNumbers(input, buffer.data(), capacity, length);
        if (kind == EndOfInput) return tokens;
        EXPECT_NE(kind, MoveNumber);
        EXPECT_LT(length, static_cast<std::size_t>(capacity));
        EXPECT_EQ(buffer[length], '\0');
        // A NUL in the text ends what the string holds, not what was stored.
        EXPECT_LE(std::strlen(buffer.data()), length);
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
