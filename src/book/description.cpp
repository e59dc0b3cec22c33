#include "book/description.h"

#include <cstddef>
#include <cstring>
#include <optional>
#include <string_view>

namespace {

// Appends to the description buffer, never past its last character, a run at a time.
class DescriptionWriter {
  public:
    explicit DescriptionWriter(char* out) : out_(out) {}

    void append(std::string_view text) {
        const std::size_t room = Limit - length_;
        const std::size_t count = text.size() <= room ? text.size() : room;
        std::memcpy(out_ + length_, text.data(), count);
        length_ += count;
    }

    // Terminates the text and answers its length. A quoted value may span lines; the book source
    // needs the description on one, so the line ends that values bring in become blanks.
    int finish() {
        for (std::size_t i = 0; i < length_; ++i) {
            const char c = out_[i];
            out_[i] = c == '\r' || c == '\n' ? ' ' : c;
        }
        out_[length_] = '\0';
        return static_cast<int>(length_);
    }

  private:
    static constexpr std::size_t Limit = DescriptionBufferSize - 1;
    char* out_;
    std::size_t length_ = 0;
};

// The tags the description consults.
enum DescribedTag : int {
    WhiteTag,
    BlackTag,
    OpeningTag,
    SourceTag,
    EventTag,
    SiteTag,
    RoundTag,
    DateTag,
    EcoTag,
    DescribedTagCount
};

// The consulted tag that the tag's name names exactly, or DescribedTagCount; the first letter rules
// out most other names without a comparison.
DescribedTag describedTagOf(const PgnTag& tag) {
    auto is = [&tag](std::string_view wanted) {
        return tag.nameLength == wanted.size() &&
               std::memcmp(tag.name, wanted.data(), wanted.size()) == 0;
    };
    switch (tag.name[0]) {
        case 'W':
            return is("White") ? WhiteTag : DescribedTagCount;
        case 'B':
            return is("Black") ? BlackTag : DescribedTagCount;
        case 'O':
            return is("Opening") ? OpeningTag : DescribedTagCount;
        case 'S':
            return is("Source") ? SourceTag : is("Site") ? SiteTag : DescribedTagCount;
        case 'E':
            return is("Event") ? EventTag : is("ECO") ? EcoTag : DescribedTagCount;
        case 'R':
            return is("Round") ? RoundTag : DescribedTagCount;
        case 'D':
            return is("Date") ? DateTag : DescribedTagCount;
        default:
            return DescribedTagCount;
    }
}

// The value of the first tag of each consulted name, as findTag gives it; one pass over the list
// instead of a search per name.
struct DescribedValues {
    const PgnTag* tags[DescribedTagCount] = {};

    explicit DescribedValues(const PgnTagList* list) {
        if (list == nullptr) return;
        for (int i = 0; i < list->size(); ++i) {
            const PgnTag& tag = list->at(i);
            DescribedTag which = describedTagOf(tag);
            if (which != DescribedTagCount && tags[which] == nullptr) tags[which] = &tag;
        }
    }
    std::optional<std::string_view> operator[](DescribedTag which) const {
        const PgnTag* tag = tags[which];
        if (tag == nullptr) return std::nullopt;
        return std::string_view(tag->value, tag->valueLength);
    }
    // Event, Site, Round and Date count as unknown when they start with '?'.
    std::optional<std::string_view> known(DescribedTag which) const {
        const PgnTag* tag = tags[which];
        if (tag == nullptr || tag->value[0] == '?') return std::nullopt;
        return std::string_view(tag->value, tag->valueLength);
    }
};

}  // namespace

int buildDescription(const PgnTagList* tags, const char* resultText, char* out) {
    const DescribedValues found(tags);
    DescriptionWriter writer{out};
    writer.append("; ");

    if (const auto white = found[WhiteTag]) {
        writer.append(*white);
        writer.append("-");
        if (const auto black = found[BlackTag]) writer.append(*black);
    } else {
        if (const auto opening = found[OpeningTag]) {
            writer.append(*opening);
            writer.append(" ");
        }
        if (const auto source = found[SourceTag]) writer.append(*source);
    }

    if (const auto event = found.known(EventTag)) {
        writer.append(" ");
        writer.append(*event);
    }
    if (const auto site = found.known(SiteTag)) {
        writer.append(" ");
        writer.append(*site);
    }
    if (const auto round = found.known(RoundTag)) {
        writer.append(" (");
        writer.append(*round);
        writer.append(")");
    }
    if (const auto date = found.known(DateTag)) {
        writer.append(" ");
        writer.append(date->substr(0, 4));  // the year of the usual yyyy.mm.dd form
    }

    if (resultText == nullptr) resultText = "";
    if (resultText[0] != '*') {
        writer.append(" (");
        writer.append(resultText);
        writer.append(")");
    }

    if (const auto eco = found[EcoTag]) {
        writer.append(" [");
        writer.append(*eco);
        writer.append("]");
    }
    return writer.finish();
}
