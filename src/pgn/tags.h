#pragma once

#include <cstddef>
#include <cstring>
#include <vector>

#include "pgn/input_stream.h"

// Longest tag name and tag value kept, in characters; longer ones are cut.
constexpr int TagTextLimit = 255;

// PgnTag: one tag pair of a game, name and value without quotes, each an owned zero-terminated
// copy (both copies share one allocation).
struct PgnTag {
    PgnTag() = default;
    ~PgnTag();
    PgnTag(PgnTag&& other) noexcept
        : name(other.name),
          value(other.value),
          nameLength(other.nameLength),
          valueLength(other.valueLength),
          room(other.room) {
        other.name = other.value = nullptr;
        other.nameLength = other.valueLength = 0;
        other.room = 0;
    }
    PgnTag(const PgnTag&) = delete;
    PgnTag& operator=(const PgnTag&) = delete;
    PgnTag& operator=(PgnTag&&) = delete;

    // Makes the tag hold copies of other texts of known lengths, which hold no NUL, in its own
    // allocation when they fit there.
    void assign(const char* tagName, std::size_t tagNameLength, const char* tagValue,
                std::size_t tagValueLength);
    // The same for a name and a value that stand in one text: the name at its start, the value
    // valueOffset characters on, past the name's end. The text is copied in one run where what
    // stands between them is short.
    void assignSpan(const char* text, std::size_t tagNameLength, std::size_t valueOffset,
                    std::size_t tagValueLength);

    char* name = nullptr;
    char* value = nullptr;
    // The lengths of name and value, without their terminators.
    std::size_t nameLength = 0;
    std::size_t valueLength = 0;

  private:
    [[gnu::noinline]] void makeRoom(std::size_t bytes);  // a new allocation; the texts are lost

    std::size_t room = 0;  // bytes of the allocation
};

// PgnTagList: one game's tags in file order; owns its tags and frees them with itself. Emptied, it
// keeps its tags' storage for the next section, so a file's games stop allocating once the largest
// section has been read.
class PgnTagList {
  public:
    void append(const char* name, const char* value);
    // The same for texts of known lengths that hold no NUL, which spares measuring them.
    void append(const char* name, std::size_t nameLength, const char* value,
                std::size_t valueLength);
    // The same for a name and a value in one text, as PgnTag::assignSpan takes them.
    void appendSpan(const char* text, std::size_t nameLength, std::size_t valueOffset,
                    std::size_t valueLength);
    int size() const { return count_; }
    const PgnTag& at(int index) const { return tags_[static_cast<std::size_t>(index)]; }
    // Drops every tag, as a new list has none.
    void clear() { count_ = 0; }

  private:
    // The place of one more tag, counted in.
    PgnTag& newTag() {
        if (static_cast<std::size_t>(count_) == tags_.size()) [[unlikely]]
            addTag();
        return tags_[static_cast<std::size_t>(count_++)];
    }
    [[gnu::noinline]] void addTag();  // one more tag's storage

    std::vector<PgnTag> tags_;  // the first count_ are the list's tags, the rest spare storage
    int count_ = 0;
};

// Inline: the tag reader appends each tag without a call.
inline void PgnTag::assign(const char* tagName, std::size_t tagNameLength, const char* tagValue,
                           std::size_t tagValueLength) {
    nameLength = tagNameLength;
    valueLength = tagValueLength;
    const std::size_t nameSize = nameLength + 1;
    const std::size_t valueSize = valueLength + 1;
    if (nameSize + valueSize > room) [[unlikely]]
        makeRoom(nameSize + valueSize);
    value = name + nameSize;
    std::memcpy(name, tagName, nameLength);
    name[nameLength] = '\0';
    std::memcpy(value, tagValue, valueLength);
    value[valueLength] = '\0';
}

inline void PgnTag::assignSpan(const char* text, std::size_t tagNameLength, std::size_t valueOffset,
                               std::size_t tagValueLength) {
    // A long stretch between them would only swell the storage.
    constexpr std::size_t LongestBetween = 16;
    if (valueOffset - tagNameLength > LongestBetween) {
        assign(text, tagNameLength, text + valueOffset, tagValueLength);
        return;
    }
    nameLength = tagNameLength;
    valueLength = tagValueLength;
    const std::size_t size = valueOffset + valueLength + 1;
    if (size > room) [[unlikely]]
        makeRoom(size);
    value = name + valueOffset;
    std::memcpy(name, text, valueOffset + valueLength);
    name[nameLength] = '\0';
    value[valueLength] = '\0';
}

inline void PgnTagList::append(const char* name, std::size_t nameLength, const char* value,
                               std::size_t valueLength) {
    newTag().assign(name, nameLength, value, valueLength);
}

inline void PgnTagList::appendSpan(const char* text, std::size_t nameLength,
                                   std::size_t valueOffset, std::size_t valueLength) {
    newTag().assignSpan(text, nameLength, valueOffset, valueLength);
}

// Skips the input up to the next "[", which is left to be read, or to its end.
void skipToTagSection(PgnInput& input);

// Reads one tag section into `tags`, which is emptied first (a caller that reads game after game
// keeps one list). The input is left at the first character after the section that is neither
// white space nor part of a tag.
void readTags(PgnInput& input, PgnTagList& tags);

// The value of the first tag named exactly name, or null.
const char* findTag(const PgnTagList* tags, const char* name);
