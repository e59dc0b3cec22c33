#include "bookgen/description.h"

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

// Event, Site, Round and Date count as unknown when they start with '?'.
static const char* knownTag(const PgnTagList* tags, const char* name) {
    const char* value = findTag(tags, name);
    return value != nullptr && value[0] != '?' ? value : nullptr;
}

void buildDescription(const PgnTagList* tags, const char* resultText, char* out) {
    DescriptionWriter writer{out};
    writer.append("; ");

    if (const char* white = findTag(tags, "White")) {
        writer.append(white);
        writer.append("-");
        if (const char* black = findTag(tags, "Black")) writer.append(black);
    } else {
        if (const char* opening = findTag(tags, "Opening")) {
            writer.append(opening);
            writer.append(" ");
        }
        if (const char* source = findTag(tags, "Source")) writer.append(source);
    }

    if (const char* event = knownTag(tags, "Event")) {
        writer.append(" ");
        writer.append(event);
    }
    if (const char* site = knownTag(tags, "Site")) {
        writer.append(" ");
        writer.append(site);
    }
    if (const char* round = knownTag(tags, "Round")) {
        writer.append(" (");
        writer.append(round);
        writer.append(")");
    }
    if (const char* date = knownTag(tags, "Date")) {
        writer.append(" ");
        writer.append(date, 4);  // the year of the usual yyyy.mm.dd form
    }

    if (resultText == nullptr) resultText = "";
    if (resultText[0] != '*') {
        writer.append(" (");
        writer.append(resultText);
        writer.append(")");
    }

    if (const char* eco = findTag(tags, "ECO")) {
        writer.append(" [");
        writer.append(eco);
        writer.append("]");
    }
}
