#include "pgn/tags.h"

#include <array>
#include <cstring>

#include "pgn/char_groups.h"
#include "platform/char_class.h"

namespace {

// Reads until a character that is not white space (or the end marker) and returns it.
int skipWhiteSpace(PgnInput& input) {
    return input.skipWhile([](int c) { return isWhiteSpace(c); });
}

// A character that may go on a tag name. A "]" does: "[Event]" has the name "Event]".
constexpr bool isNameChar(int c) { return !isWhiteSpace(c) && c != '[' && c != '"'; }

// White space of the move text as a table, for the buffered scans.
constexpr auto WhiteSpaceTable = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c) table[static_cast<std::size_t>(c)] = isWhiteSpace(c);
    return table;
}();
// In the buffered scans a NUL ends a name or a value too: the tag is then left to the steps one
// character at a time, whose zero-terminated copies end at the NUL, so that the texts the buffered
// reading keeps hold none and their lengths are those of the copies.
constexpr auto NameCharTable = [] {
    std::array<bool, 256> table{};
    for (int c = 1; c < 256; ++c) table[static_cast<std::size_t>(c)] = isNameChar(c);
    return table;
}();

const unsigned char* skipBufferedWhiteSpace(const unsigned char* p, const unsigned char* stop) {
    while (p != stop && WhiteSpaceTable[*p]) ++p;
    return p;
}

// The head of the usual tag in the buffered characters from p: white space, "[", white space, a
// name (ended by white space, "[", a quote or a NUL) and the white space after it. Answers the
// first character after the head, with the name's place, or null when no "[" opens it or the name
// runs to stop.
const unsigned char* findTagHead(const unsigned char* p, const unsigned char* stop,
                                 const unsigned char*& nameStart, const unsigned char*& nameEnd) {
#if defined(GAMESIFT_CHAR_GROUPS)
    // Nearly always the whole head lies in one group: found there from one load.
    if (stop - p >= CharGroupSize) {
        const CharGroup v = loadGroup(p);
        const unsigned white = bitsOf(whiteSpaceOf(v));
        const unsigned open = runEnd(white, 0);
        const unsigned name = runEnd(white, open + 1);
        const unsigned nameEnds =
            white |
            bitsOf(_mm_or_si128(_mm_or_si128(equalTo(v, '['), equalTo(v, '"')), equalTo(v, '\0')));
        const unsigned end = firstOf(nameEnds, name);
        const unsigned after = runEnd(white, end);
        if (after < CharGroupSize) {
            if (p[open] != '[') return nullptr;
            nameStart = p + name;
            nameEnd = p + end;
            return p + after;
        }
    }
#endif
    p = skipBufferedWhiteSpace(p, stop);
    if (p == stop || *p != '[') return nullptr;
    nameStart = p = skipBufferedWhiteSpace(p + 1, stop);
    while (p != stop && NameCharTable[*p]) ++p;
    if (p == stop) return nullptr;
    nameEnd = p;
    return skipBufferedWhiteSpace(p, stop);
}

// The character that escapes a quote or itself inside a tag value.
constexpr char EscapeChar = '\\';

// The first double quote, backslash or NUL in [p, p + length), or null.
const unsigned char* findQuote(const unsigned char* p, std::size_t length) {
#if defined(GAMESIFT_CHAR_GROUPS)
    for (; length >= CharGroupSize; p += CharGroupSize, length -= CharGroupSize) {
        const CharGroup v = loadGroup(p);
        const CharGroup ends =
            _mm_or_si128(_mm_or_si128(equalTo(v, '"'), equalTo(v, '\0')), equalTo(v, EscapeChar));
        const unsigned at = firstOf(bitsOf(ends), 0);
        if (at != CharGroupSize) return p + at;
    }
#endif
    for (; length != 0; ++p, --length) {
        if (*p == '"' || *p == '\0' || *p == EscapeChar) return p;
    }
    return nullptr;
}

// Whether the name of `length` characters at start is text.
bool nameIs(const unsigned char* start, std::size_t length, const char* text) {
    return length == std::strlen(text) && std::memcmp(start, text, length) == 0;
}

// A tag's name and value as they stand in the buffer: the name at text, the value valueOffset
// characters on.
struct BufferedTag {
    const char* text;
    std::size_t nameLength;
    std::size_t valueOffset;
    std::size_t valueLength;
};

// The usual tag, as a whole in the buffered characters: white space, "[", a name shorter than the
// limit that ends at white space or at a quote, a quoted value within the limit, neither holding a
// NUL, the value no backslash, and anything up to the next "]". Such a tag is read here in one
// scan, with the same outcome as the steps one character at a time: name and value are found (in
// the buffer, valid until the next read) and the input stands after the "]". Any other form, and a
// tag that goes on past the buffer, answer false with nothing taken. The first tag named "vent" is
// left to the steps too.
bool readBufferedTag(PgnInput& input, bool firstTag, BufferedTag& tag) {
    const unsigned char* const stop = input.limit();
    const unsigned char* nameStart;
    const unsigned char* nameEnd;
    const unsigned char* const p = findTagHead(input.cursor(), stop, nameStart, nameEnd);
    if (p == nullptr) return false;
    const auto nameLength = static_cast<std::size_t>(nameEnd - nameStart);
    if (nameLength == 0 || nameLength >= static_cast<std::size_t>(TagTextLimit) ||
        *nameEnd == '[' || *nameEnd == '\0')
        return false;
    if (firstTag && nameIs(nameStart, nameLength, "vent")) return false;

    if (p == stop || *p != '"') return false;
    const unsigned char* const valueStart = p + 1;
    std::size_t room = static_cast<std::size_t>(stop - valueStart);
    if (room > static_cast<std::size_t>(TagTextLimit) + 1) room = TagTextLimit + 1;
    const unsigned char* const quote = findQuote(valueStart, room);
    if (quote == nullptr || *quote != '"') return false;
    // The "]" nearly always follows the quote at once.
    const unsigned char* close = quote + 1;
    if (close == stop) return false;
    if (*close != ']') {
        close = static_cast<const unsigned char*>(
            std::memchr(close, ']', static_cast<std::size_t>(stop - close)));
        if (close == nullptr) return false;
    }

    tag.text = reinterpret_cast<const char*>(nameStart);
    tag.nameLength = nameLength;
    tag.valueOffset = static_cast<std::size_t>(valueStart - nameStart);
    tag.valueLength = static_cast<std::size_t>(quote - valueStart);
    input.advanceTo(close + 1);
    return true;
}

// Reads a tag value after its opening quote into value (length characters so far, none yet):
// it ends at a quote, at the end, or at the first character that finds the value full; that
// character is consumed but not stored, and returned. A backslash before a quote or a backslash
// stands for that character; any other backslash is an ordinary one.
int readTagValue(PgnInput& input, char* value, int& length) {
    int seen = 0;
    const auto store = [&](const unsigned char* run, std::size_t count) {
        std::memcpy(value + length, run, count);
        length += static_cast<int>(count);
    };
    for (;;) {
        const int c = input.readWhile(
            [&seen](int d) { return d != '"' && d != EscapeChar && seen++ < TagTextLimit; }, store);
        if (c != EscapeChar) return c;
        if (seen == TagTextLimit) return c;  // the value is full
        ++seen;
        const int next = input.peek();
        value[length++] = static_cast<char>(next == '"' || next == EscapeChar ? input.read() : c);
    }
}

}  // namespace

PgnTag::~PgnTag() { delete[] name; }

void PgnTag::makeRoom(std::size_t bytes) {
    // Rounded up, so that a reused tag seldom needs a new allocation for the next game's text.
    const std::size_t size = (bytes + 63) / 64 * 64;
    char* storage = new char[size];
    delete[] name;
    name = storage;
    room = size;
}

void PgnTagList::append(const char* name, const char* value) {
    append(name, std::strlen(name), value, std::strlen(value));
}

void PgnTagList::addTag() {
    if (tags_.empty()) tags_.reserve(16);  // a usual section in one allocation
    tags_.emplace_back();
}

void readTags(PgnInput& input, PgnTagList& tags) {
    tags.clear();
    bool firstTag = true;
    if (input.atEnd()) return;

    char name[TagTextLimit + 1];
    char value[TagTextLimit + 1];
    for (;;) {
        BufferedTag buffered;
        if (readBufferedTag(input, firstTag, buffered)) {
            firstTag = false;
            tags.appendSpan(buffered.text, buffered.nameLength, buffered.valueOffset,
                            buffered.valueLength);
            continue;
        }

        int c = skipWhiteSpace(input);
        if (c != '[') {
            input.pushBack(c);
            return;
        }

        c = skipWhiteSpace(input);
        int length = 0;
        if (c != EndOfInputChar && isNameChar(c)) {
            // Stops at the first character that is no name character or finds the name full;
            // that character is read but not stored.
            name[length++] = static_cast<char>(c);
            int seen = 1;
            c = input.readWhile([&seen](int d) { return isNameChar(d) && seen++ < TagTextLimit; },
                                [&](const unsigned char* run, std::size_t count) {
                                    std::memcpy(name + length, run, count);
                                    length += static_cast<int>(count);
                                });
        }
        name[length] = '\0';

        if (firstTag) {
            // "vent" is taken for an Event that lost its "E"; a first name directly followed by
            // "[" is a stray word before the section, dropped.
            if (std::strcmp(name, "vent") == 0) {
                std::strcpy(name, "Event");
            } else if (c == '[') {
                input.pushBack(c);
                continue;
            }
        }
        firstTag = false;

        if (isWhiteSpace(c)) c = skipWhiteSpace(input);

        length = 0;
        if (c == '"') c = readTagValue(input, value, length);
        value[length] = '\0';
        tags.append(name, value);

        if (c != ']' && c != EndOfInputChar) input.skipWhile([](int d) { return d != ']'; });
        if (input.atEnd()) return;
    }
}

void skipToTagSection(PgnInput& input) {
    // Buffer load by buffer load with memchr; the character steps only where the buffer ends.
    for (;;) {
        const unsigned char* const start = input.cursor();
        const auto length = static_cast<std::size_t>(input.limit() - start);
        // An empty window may have no buffer at all, which memchr must not be given.
        const auto* bracket =
            length == 0 ? nullptr
                        : static_cast<const unsigned char*>(std::memchr(start, '[', length));
        if (bracket != nullptr) {
            input.advanceTo(bracket);  // the "[" is left to be read
            return;
        }
        input.advanceTo(input.limit());
        const int c = input.read();
        if (c == EndOfInputChar) return;
        if (c == '[') {
            input.pushBack(c);
            return;
        }
    }
}

const char* findTag(const PgnTagList* tags, const char* name) {
    if (tags == nullptr) return nullptr;
    for (int i = 0; i < tags->size(); ++i) {
        const PgnTag& tag = tags->at(i);
        // The first letters tell most names apart without a call.
        if (tag.name[0] == name[0] && std::strcmp(tag.name, name) == 0) return tag.value;
    }
    return nullptr;
}
