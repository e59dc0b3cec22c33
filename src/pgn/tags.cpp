#include "pgn/tags.h"

#include <cstring>

#include "pgn/char_class.h"

namespace {

char* copyText(const char* text) {
    std::size_t length = std::strlen(text);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}

// Reads until a character that is not white space (or the end marker) and returns it.
int skipWhiteSpace(PgnInput& input) {
    int c;
    do {
        c = input.read();
    } while (isWhiteSpace(c));
    return c;
}

}  // namespace

PgnTag::PgnTag(const char* tagName, const char* tagValue)
    : name(copyText(tagName)), value(copyText(tagValue)) {}

PgnTag::~PgnTag() {
    delete[] name;
    delete[] value;
}

PgnTagList::~PgnTagList() {
    for (PgnTag* tag : tags_) delete tag;
}

void PgnTagList::append(const char* name, const char* value) {
    tags_.push_back(new PgnTag(name, value));
}

PgnTagList* readTags(PgnInput& input) {
    PgnTagList* tags = new PgnTagList;
    bool firstTag = true;
    if (input.atEnd()) return tags;

    char name[TagTextLimit + 1];
    char value[TagTextLimit + 1];
    for (;;) {
        int c = skipWhiteSpace(input);
        if (c != '[') {
            input.pushBack(c);
            return tags;
        }

        c = skipWhiteSpace(input);
        int length = 0;
        // A "]" does not end a name: "[Event]" has the name "Event]".
        while (!input.atEnd() && !isWhiteSpace(c) && c != '[' && c != '"' &&
               length < TagTextLimit) {
            name[length++] = static_cast<char>(c);
            c = input.read();
        }
        name[length] = '\0';

        if (firstTag) {
            // Only an Event tag opens a section; "vent" is taken for an Event that lost its "E".
            if (std::strcmp(name, "vent") == 0) {
                std::strcpy(name, "Event");
            } else if (std::strcmp(name, "Event") != 0) {
                if (c == '[') input.pushBack(c);
                if (input.atEnd()) return tags;
                continue;
            }
        }
        firstTag = false;

        if (isWhiteSpace(c)) c = skipWhiteSpace(input);

        length = 0;
        if (c == '"') {
            for (;;) {
                c = input.read();
                if (c == '"' || c == EndOfInputChar || length == TagTextLimit) break;
                value[length++] = static_cast<char>(c);
            }
        }
        value[length] = '\0';
        tags->append(name, value);

        while (c != ']' && c != EndOfInputChar) c = input.read();
        if (input.atEnd()) return tags;
    }
}

const char* findTag(const PgnTagList* tags, const char* name) {
    if (tags == nullptr) return nullptr;
    for (int i = 0; i < tags->size(); ++i) {
        const PgnTag& tag = tags->at(i);
        if (std::strcmp(tag.name, name) == 0) return tag.value;
    }
    return nullptr;
}
