#include "bookgen/description.h"

#include <cstring>

// Appends to the description buffer, never past its last character.
struct DescriptionWriter {
    char* out;
    int length = 0;

    void append(const char* text, int most = DescriptionBufferSize) {
        for (; *text != '\0' && most > 0 && length < DescriptionBufferSize - 1; ++text, --most) {
            char c = *text;
            // A quoted value may span lines; the book source needs the description on one.
            if (c == '\r' || c == '\n') c = ' ';
            out[length++] = c;
        }
        out[length] = '\0';
    }
};

namespace {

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

// The consulted tag that `name` names exactly, or DescribedTagCount; the first letter rules out
// most other names without a comparison.
DescribedTag describedTagOf(const char* name) {
    auto is = [name](const char* wanted) { return std::strcmp(name + 1, wanted + 1) == 0; };
    switch (name[0]) {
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

// The value of the first tag of each consulted name, as findTag gives it, or null; one pass over
// the list instead of a search per name.
struct DescribedValues {
    const char* values[DescribedTagCount] = {};

    explicit DescribedValues(const PgnTagList* tags) {
        if (tags == nullptr) return;
        for (int i = 0; i < tags->size(); ++i) {
            const PgnTag& tag = tags->at(i);
            DescribedTag which = describedTagOf(tag.name);
            if (which != DescribedTagCount && values[which] == nullptr) values[which] = tag.value;
        }
    }
    const char* operator[](DescribedTag which) const { return values[which]; }
    // Event, Site, Round and Date count as unknown when they start with '?'.
    const char* known(DescribedTag which) const {
        const char* value = values[which];
        return value != nullptr && value[0] != '?' ? value : nullptr;
    }
};

}  // namespace

int buildDescription(const PgnTagList* tags, const char* resultText, char* out) {
    const DescribedValues found(tags);
    DescriptionWriter writer{out};
    writer.append("; ");

    if (const char* white = found[WhiteTag]) {
        writer.append(white);
        writer.append("-");
        if (const char* black = found[BlackTag]) writer.append(black);
    } else {
        if (const char* opening = found[OpeningTag]) {
            writer.append(opening);
            writer.append(" ");
        }
        if (const char* source = found[SourceTag]) writer.append(source);
    }

    if (const char* event = found.known(EventTag)) {
        writer.append(" ");
        writer.append(event);
    }
    if (const char* site = found.known(SiteTag)) {
        writer.append(" ");
        writer.append(site);
    }
    if (const char* round = found.known(RoundTag)) {
        writer.append(" (");
        writer.append(round);
        writer.append(")");
    }
    if (const char* date = found.known(DateTag)) {
        writer.append(" ");
        writer.append(date, 4);  // the year of the usual yyyy.mm.dd form
    }

    if (resultText == nullptr) resultText = "";
    if (resultText[0] != '*') {
        writer.append(" (");
        writer.append(resultText);
        writer.append(")");
    }

    if (const char* eco = found[EcoTag]) {
        writer.append(" [");
        writer.append(eco);
        writer.append("]");
    }
    return writer.length;
}
