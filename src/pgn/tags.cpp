#include "pgn/tags.h"

#include <cstring>

#include "pgn/char_class.h"

namespace {

// Reads until a character that is not white space (or the end marker) and returns it.
int skipWhiteSpace(PgnInput& input) {
    return input.skipWhile([](int c) { return isWhiteSpace(c); });
}

// A character that may go on a tag name. A "]" does: "[Event]" has the name "Event]".
constexpr bool isNameChar(int c) { return !isWhiteSpace(c) && c != '[' && c != '"'; }

}  // namespace

PgnTag::PgnTag(const char* tagName, const char* tagValue) : name(nullptr), value(nullptr), room(0) {
    assign(tagName, tagValue);
}

PgnTag::~PgnTag() { delete[] name; }

void PgnTag::assign(const char* tagName, const char* tagValue) {
    std::size_t nameSize = std::strlen(tagName) + 1;
    std::size_t valueSize = std::strlen(tagValue) + 1;
    if (nameSize + valueSize > room) {
        // Rounded up, so that a reused tag seldom needs a new allocation for the next game's text.
        const std::size_t size = (nameSize + valueSize + 63) / 64 * 64;
        char* storage = new char[size];
        delete[] name;
        name = storage;
        room = size;
    }
    value = name + nameSize;
    std::memcpy(name, tagName, nameSize);
    std::memcpy(value, tagValue, valueSize);
}

void PgnTagList::append(const char* name, const char* value) {
    if (static_cast<std::size_t>(count_) < tags_.size()) {
        tags_[static_cast<std::size_t>(count_)].assign(name, value);
    } else {
        if (tags_.empty()) tags_.reserve(16);  // a usual section in one allocation
        tags_.emplace_back(name, value);
    }
    ++count_;
}

PgnTagList* readTags(PgnInput& input) {
    PgnTagList* tags = new PgnTagList;
    readTags(input, *tags);
    return tags;
}

void readTags(PgnInput& input, PgnTagList& tags) {
    tags.clear();
    bool firstTag = true;
    if (input.atEnd()) return;

    char name[TagTextLimit + 1];
    char value[TagTextLimit + 1];
    for (;;) {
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
            // Only an Event tag opens a section; "vent" is taken for an Event that lost its "E".
            if (std::strcmp(name, "vent") == 0) {
                std::strcpy(name, "Event");
            } else if (std::strcmp(name, "Event") != 0) {
                if (c == '[') input.pushBack(c);
                if (input.atEnd()) return;
                continue;
            }
        }
        firstTag = false;

        if (isWhiteSpace(c)) c = skipWhiteSpace(input);

        length = 0;
        if (c == '"') {
            // Ends at a quote, at the end, or at the first character that finds the value full;
            // that character is consumed but not stored.
            int seen = 0;
            c = input.readWhile([&seen](int d) { return d != '"' && seen++ < TagTextLimit; },
                                [&](const unsigned char* run, std::size_t count) {
                                    std::memcpy(value + length, run, count);
                                    length += static_cast<int>(count);
                                });
        }
        value[length] = '\0';
        tags.append(name, value);

        if (c != ']' && c != EndOfInputChar) input.skipWhile([](int d) { return d != ']'; });
        if (input.atEnd()) return;
    }
}

void skipToTagSection(PgnInput& input) {
    input.pushBack(input.skipWhile([](int c) { return c != '['; }));
}

const char* findTag(const PgnTagList* tags, const char* name) {
    if (tags == nullptr) return nullptr;
    for (int i = 0; i < tags->size(); ++i) {
        const PgnTag& tag = tags->at(i);
        if (std::strcmp(tag.name, name) == 0) return tag.value;
    }
    return nullptr;
}
