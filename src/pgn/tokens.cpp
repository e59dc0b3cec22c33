#include "pgn/tokens.h"

#include "pgn/char_class.h"

namespace {

// Collects a token's text, dropping what does not fit. A buffer without room even for the
// terminator is never written.
struct TokenText {
    char* text;
    int room;  // characters that may be stored before the terminator
    int length = 0;

    TokenText(char* buffer, int capacity)
        : text(capacity > 0 ? buffer : nullptr), room(capacity > 0 ? capacity - 1 : 0) {}

    void store(int c) {
        if (length < room) text[length++] = static_cast<char>(c);
    }

    PgnToken finish(PgnToken kind) {
        if (text != nullptr) text[length] = '\0';
        return kind;
    }
};

constexpr bool isDigitCastlingChar(int c) {
    return c == '-' || c == '0' || c == 'O' || c == 'o' || c == '+';
}

constexpr bool isSanChar(int c) {
    return isLetter(c) || isDigit(c) || c == '-' || c == '=' || c == '+';
}

}  // namespace

PgnToken readToken(PgnInput& input, char* tokenText, int capacity) {
    if (input.atEnd()) return EndOfInput;
    int c;
    do {
        c = input.read();
    } while (isWhiteSpace(c));
    if (c == EndOfInputChar) return EndOfInput;

    TokenText text(tokenText, capacity);
    text.store(c);

    if (c == '{') {
        while (c != '}') {
            c = input.read();
            if (c == EndOfInputChar) break;
            text.store(c);
        }
        return text.finish(Comment);
    }

    if (isDigit(c)) {
        int d = input.read();
        if (c == '0' && d == '-') {
            int e = input.peek();
            if (e == 'O' || e == 'o' || e == '0') {
                while (isDigitCastlingChar(d)) {
                    text.store(d);
                    d = input.read();
                }
                input.pushBack(d);
                return text.finish(SanMove);
            }
        }
        if (d == '-' || d == '/') {
            // Only white space ends a result; it is consumed.
            while (d != EndOfInputChar && !isWhiteSpace(d)) {
                text.store(d);
                d = input.read();
            }
            return text.finish(GameResult);
        }
        while (isDigit(d) || d == '.') {
            text.store(d);
            d = input.read();
        }
        input.pushBack(d);
        return text.finish(MoveNumber);
    }

    if (isLetter(c)) {
        int d = input.read();
        while (isSanChar(d)) {
            text.store(d);
            d = input.read();
        }
        input.pushBack(d);
        return text.finish(SanMove);
    }

    if (c == '#') return text.finish(MateSign);
    if (c == '*') return text.finish(GameResult);
    return text.finish(Unrecognized);
}
