#pragma once

#include <vector>

#include "pgn/input_stream.h"

// Longest tag name and tag value kept, in characters; longer ones are cut.
constexpr int TagTextLimit = 255;

// PgnTag: one tag pair of a game, name and value without quotes, each an owned zero-terminated
// copy (both copies share one allocation).
struct PgnTag {
    PgnTag(const char* tagName, const char* tagValue);
    ~PgnTag();
    PgnTag(PgnTag&& other) noexcept : name(other.name), value(other.value) {
        other.name = other.value = nullptr;
    }
    PgnTag(const PgnTag&) = delete;
    PgnTag& operator=(const PgnTag&) = delete;
    PgnTag& operator=(PgnTag&&) = delete;

    char* name;
    char* value;
};

// PgnTagList: one game's tags in file order; owns its tags and frees them with itself.
class PgnTagList {
  public:
    void append(const char* name, const char* value);
    int size() const { return static_cast<int>(tags_.size()); }
    const PgnTag& at(int index) const { return tags_[static_cast<std::size_t>(index)]; }

  private:
    std::vector<PgnTag> tags_;
};

// Skips the input up to the next "[", which is left to be read, or to its end.
void skipToTagSection(PgnInput& input);

// Reads one tag section into a new list that the caller owns (and deletes). The input is left at
// the first character after the section that is neither white space nor part of a tag.
PgnTagList* readTags(PgnInput& input);

// The value of the first tag named exactly name, or null.
const char* findTag(const PgnTagList* tags, const char* name);
