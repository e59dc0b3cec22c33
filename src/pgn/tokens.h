#pragma once

#include <cstddef>

#include "pgn/input_stream.h"

// PgnToken: the kind of a move-text token; the numbers are part of the interface.
enum PgnToken : int {
    MoveNumber = 0,    // digits, then dots: "12.", "12...", "7"
    SanMove = 1,       // a move word such as "Nbxd7", "e8=Q+", "O-O", "0-0-0"; "--"
    GameResult = 2,    // "1-0", "0-1", "1/2-1/2", "*"
    Comment = 3,       // "{...}" with its braces
    Unrecognized = 4,  // one character that starts no other token
    MateSign = 5,      // "#"
    EndOfInput = 6     // no text; the buffer is left alone
};

// Size of the driver's token buffer.
constexpr int TokenBufferSize = 2048;

// Reads the next token that is no move number into tokenText (capacity bytes; at most
// capacity - 1 characters are kept and the text is zero-terminated, except for EndOfInput) and
// sets `length` to the number of characters stored (0 for EndOfInput). An overlong token is read
// to its end and cut to the buffer. Move numbers, half the tokens of most move texts, mean nothing
// to the replay: they are read past.
PgnToken readTokenPastNumbers(PgnInput& input, char* tokenText, int capacity, std::size_t& length);
