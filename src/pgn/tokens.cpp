#include "pgn/tokens.h"

#include <array>
#include <cstring>

#include "pgn/char_groups.h"
#include "platform/char_class.h"

namespace {

// Collects a token's text, dropping what does not fit. A buffer without room even for the
// terminator is never written.
struct TokenText {
    char* text;
    std::size_t room;  // characters that may be stored before the terminator
    std::size_t length = 0;

    TokenText(char* buffer, int capacity)
        : text(capacity > 0 ? buffer : nullptr),
          room(capacity > 0 ? static_cast<std::size_t>(capacity) - 1 : 0) {}

    void store(int c) {
        if (length < room) text[length++] = static_cast<char>(c);
    }

    void append(const unsigned char* run, std::size_t count) {
        std::size_t n = room - length < count ? room - length : count;
        if (n != 0) std::memcpy(text + length, run, n);
        length += n;
    }

    // A sink for PgnInput::readWhile.
    auto sink() {
        return [this](const unsigned char* run, std::size_t count) { append(run, count); };
    }

    PgnToken finish(PgnToken kind) {
        if (text != nullptr) text[length] = '\0';
        return kind;
    }
};

// Membership of the byte values in the character sets of the move text, one table per set.
using ByteSet = std::array<bool, 256>;

template <class Test>
constexpr ByteSet makeByteSet(Test test) {
    ByteSet set{};
    for (int c = 0; c < 256; ++c) set[static_cast<std::size_t>(c)] = test(c);
    return set;
}

constexpr ByteSet WhiteSpaceSet = makeByteSet([](int c) { return isWhiteSpace(c); });
constexpr ByteSet LetterSet = makeByteSet([](int c) { return isLetter(c); });
constexpr ByteSet SanSet = makeByteSet(
    [](int c) { return isLetter(c) || isDigit(c) || c == '-' || c == '=' || c == '+'; });
constexpr ByteSet DigitCastlingSet =
    makeByteSet([](int c) { return c == '-' || c == '0' || c == 'O' || c == 'o' || c == '+'; });
constexpr ByteSet DigitSet = makeByteSet([](int c) { return isDigit(c); });
constexpr ByteSet DotSet = makeByteSet([](int c) { return c == '.'; });

// readWhile tests for the sets; they see 0..255 only.
constexpr auto inSet(const ByteSet& set) {
    return [&set](int c) { return set[static_cast<std::size_t>(c)]; };
}
constexpr auto notInSet(const ByteSet& set) {
    return [&set](int c) { return !set[static_cast<std::size_t>(c)]; };
}

}  // namespace

namespace {

// The token reader one character at a time, for tokens that reach the end of the buffer.
PgnToken readTokenSlowly(PgnInput& input, TokenText& text) {
    int c = input.skipWhile(inSet(WhiteSpaceSet));
    if (c == EndOfInputChar) return EndOfInput;
    text.store(c);

    if (c == '{') {
        // Braces do not nest: the first "}" ends the comment.
        c = input.readWhile([](int d) { return d != '}'; }, text.sink());
        if (c != EndOfInputChar) text.store(c);
        return text.finish(Comment);
    }

    if (isDigit(c)) {
        int d = input.read();
        if (c == '0' && d == '-') {
            int e = input.peek();
            if (e == 'O' || e == 'o' || e == '0') {
                text.store(d);
                input.pushBack(input.readWhile(inSet(DigitCastlingSet), text.sink()));
                return text.finish(SanMove);
            }
        }
        if (d == '-' || d == '/') {
            // Only white space ends a result; it is consumed.
            text.store(d);
            input.readWhile(notInSet(WhiteSpaceSet), text.sink());
            return text.finish(GameResult);
        }
        // Digits, then dots: a digit after a dot starts the next token ("16.0-0-0").
        if (isDigit(d)) {
            text.store(d);
            d = input.readWhile(inSet(DigitSet), text.sink());
        }
        if (d == '.') {
            text.store(d);
            d = input.readWhile(inSet(DotSet), text.sink());
        }
        input.pushBack(d);
        return text.finish(MoveNumber);
    }

    if (isLetter(c)) {
        input.pushBack(input.readWhile(inSet(SanSet), text.sink()));
        return text.finish(SanMove);
    }

    if (c == '-' && input.peek() == '-') {
        text.store(input.read());
        return text.finish(SanMove);  // the null move
    }
    if (c == '#') return text.finish(MateSign);
    if (c == '*') return text.finish(GameResult);
    return text.finish(Unrecognized);
}

// The first character at or after p that is not in set, or stop.
inline const unsigned char* scan(const unsigned char* p, const unsigned char* stop,
                                 const ByteSet& set) {
    while (p != stop && set[*p]) ++p;
    return p;
}

#if defined(GAMESIFT_CHAR_GROUPS)
// The scans of move words and move numbers a group at a time where that many are buffered. (The
// white space between tokens is nearly always one blank or one line end, which the plain loop
// predicts well, so it stays.) The sets are those of the tables above.
inline CharGroup lettersOf(CharGroup v) {
    return inRange(_mm_or_si128(v, _mm_set1_epi8(0x20)), 'a', 'z');
}

inline CharGroup sanCharsOf(CharGroup v) {
    const CharGroup letters = lettersOf(v);
    // "-" and "=" differ in one bit only.
    const CharGroup signs =
        _mm_or_si128(equalTo(_mm_or_si128(v, _mm_set1_epi8(0x10)), '='), equalTo(v, '+'));
    return _mm_or_si128(_mm_or_si128(letters, inRange(v, '0', '9')), signs);
}

template <CharGroup (*Members)(CharGroup)>
inline const unsigned char* scanGroups(const unsigned char* p, const unsigned char* stop,
                                       const ByteSet& set) {
    while (stop - p >= CharGroupSize) {
        const unsigned end = runEnd(bitsOf(Members(loadGroup(p))), 0);
        if (end != CharGroupSize) return p + end;
        p += CharGroupSize;
    }
    return scan(p, stop, set);
}

inline const unsigned char* scanSan(const unsigned char* p, const unsigned char* stop) {
    return scanGroups<sanCharsOf>(p, stop, SanSet);
}
// A move number's digits and then its dots, both in one group when it ends inside the group.
inline const unsigned char* scanMoveNumber(const unsigned char* p, const unsigned char* stop) {
    if (stop - p >= CharGroupSize) {
        const CharGroup v = loadGroup(p);
        const unsigned end =
            runEnd(bitsOf(equalTo(v, '.')), runEnd(bitsOf(inRange(v, '0', '9')), 0));
        if (end != CharGroupSize) return p + end;
    }
    return scan(scan(p, stop, DigitSet), stop, DotSet);
}

// The usual token of a move text as readTokenPastNumbers reads it, found within one group: the
// white space before it, a move number and white space after that, then a move word that ends
// inside the group. One load and a few comparisons take the place of a scan per stretch. The word
// goes to out, which has room for sixteen characters and the terminator; false leaves everything
// else (and all that is near the end of the buffered characters) to the general steps, with nothing
// taken.
inline bool readShortMove(PgnInput& input, char* out, std::size_t& length) {
    constexpr unsigned Size = CharGroupSize;
    const unsigned char* const p = input.cursor();
    if (input.limit() - p < 2 * Size) return false;  // the group, and a group from inside it
    const CharGroup v = loadGroup(p);
    const unsigned white = bitsOf(whiteSpaceOf(v));
    const unsigned digits = bitsOf(inRange(v, '0', '9'));
    const unsigned letters = bitsOf(lettersOf(v));
    const unsigned san = bitsOf(sanCharsOf(v));
    unsigned at = runEnd(white, 0);
    // Digits and dots from a digit on are move numbers, one or more ("12.", "1.2."), all read
    // past. A digit followed by "-" or "/" starts a result or castling instead; then no letter
    // follows the digits and dots, so that case needs no test of its own.
    if (digits >> at & 1) {
        const unsigned dots = bitsOf(equalTo(v, '.'));
        at = runEnd(white, runEnd(digits | dots, at));  // Size when it reaches the end
    }
    if ((letters >> at & 1) == 0) return false;  // also when at is Size
    const unsigned end = runEnd(san, at + 1);
    if (end == Size) return false;
    std::memcpy(out, p + at, Size);
    length = end - at;
    out[length] = '\0';
    input.advanceTo(p + end);
    return true;
}
#else
inline const unsigned char* scanSan(const unsigned char* p, const unsigned char* stop) {
    return scan(p, stop, SanSet);
}
inline const unsigned char* scanMoveNumber(const unsigned char* p, const unsigned char* stop) {
    return scan(scan(p, stop, DigitSet), stop, DotSet);
}
#endif

// The same steps as readTokenSlowly, on the buffered characters: a token that lies wholly in the
// buffer, with the character that ends it, is found with no call per character. A move number
// that ends inside the buffer is read past at once, and the token after it is read in the same
// call; one that reaches the end of the buffer is answered as a MoveNumber, for the caller to go
// on past.
inline PgnToken readTokenInto(PgnInput& input, TokenText& text) {
    if (input.atEnd()) return EndOfInput;

    const unsigned char* const stop = input.limit();
    const unsigned char* p = input.cursor();
again:
    p = scan(p, stop, WhiteSpaceSet);
    input.advanceTo(p);
    if (p == stop) return readTokenSlowly(input, text);

    const unsigned char c = *p;
    const unsigned char* end;   // one past the token's text
    const unsigned char* next;  // where reading goes on
    PgnToken kind;
    // A table read rather than two range tests: move numbers and moves take turns at this test.
    if (LetterSet[c]) {
        end = next = scanSan(p + 1, stop);
        kind = SanMove;
    } else if (isDigit(c)) {
        if (stop - p < 3) return readTokenSlowly(input, text);
        const unsigned char d = p[1];
        if (c == '0' && d == '-' && (p[2] == 'O' || p[2] == 'o' || p[2] == '0')) {
            end = next = scan(p + 1, stop, DigitCastlingSet);
            kind = SanMove;
        } else if (d == '-' || d == '/') {
            end = p + 1;
            while (end != stop && !WhiteSpaceSet[*end]) ++end;
            next = end + 1;  // the white space that ends a result is consumed
            kind = GameResult;
        } else {
            end = next = scanMoveNumber(p + 1, stop);
            if (next != stop) {
                p = next;
                goto again;
            }
            kind = MoveNumber;
        }
    } else if (c == '{') {
        end = static_cast<const unsigned char*>(
            std::memchr(p, '}', static_cast<std::size_t>(stop - p)));
        if (end == nullptr) return readTokenSlowly(input, text);
        next = ++end;
        kind = Comment;
    } else if (c == '-') {
        // "--", the null move analysis programs write, is one move word; a lone "-" is none.
        if (stop - p < 2) return readTokenSlowly(input, text);
        end = next = p + (p[1] == '-' ? 2 : 1);
        kind = p[1] == '-' ? SanMove : Unrecognized;
    } else {
        end = next = p + 1;
        kind = c == '#' ? MateSign : c == '*' ? GameResult : Unrecognized;
    }
    if (end == stop) return readTokenSlowly(input, text);  // the token may go on past the buffer
    std::size_t length = static_cast<std::size_t>(end - p);
    if (length <= 16 && stop - p >= 16 && text.room >= 16) {
        // Most tokens are short: one fixed-size copy, without a call; the bytes after the text
        // are overwritten by the terminator or left as scratch inside the caller's buffer.
        std::memcpy(text.text, p, 16);
        text.length = length;
    } else {
        text.append(p, length);
    }
    input.advanceTo(next);
    return text.finish(kind);
}

}  // namespace

PgnToken readTokenPastNumbers(PgnInput& input, char* tokenText, int capacity, std::size_t& length) {
#if defined(GAMESIFT_CHAR_GROUPS)
    if (capacity > static_cast<int>(CharGroupSize) && readShortMove(input, tokenText, length))
        return SanMove;
#endif
    for (;;) {
        TokenText text(tokenText, capacity);
        const PgnToken kind = readTokenInto(input, text);
        if (kind == MoveNumber) continue;  // one that reached the end of the buffer
        length = text.length;
        return kind;
    }
}
