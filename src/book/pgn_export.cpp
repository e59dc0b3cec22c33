#include "book/pgn_export.h"

#include <cstring>
#include <iterator>

namespace {

// The tags every exported game starts with, in this order, and what a missing one holds.
struct RosterTag {
    std::string_view name;
    std::string_view unknown;
};
constexpr RosterTag SevenTagRoster[] = {
    {"Event", "?"}, {"Site", "?"},  {"Date", "????.??.??"}, {"Round", "?"},
    {"White", "?"}, {"Black", "?"}, {"Result", "*"},
};

constexpr const char* ExportedResults[] = {"1-0", "0-1", "1/2-1/2", "*"};

// Whether a value's character is written otherwise than as it is: escaped, or a line end.
constexpr bool isChanged(char c) { return c == '\\' || c == '"' || c == '\n' || c == '\r'; }

void appendTag(std::string& out, std::string_view name, std::string_view value) {
    // `[NAME "VALUE"]` and a line end, written into room made for it at once.
    std::size_t changed = 0;
    std::size_t escaped = 0;
    for (const char c : value) {
        changed += isChanged(c) ? 1 : 0;
        escaped += c == '\\' || c == '"' ? 1 : 0;
    }
    const std::size_t at = out.size();
    out.resize(at + name.size() + value.size() + escaped + 6);
    char* p = out.data() + at;
    *p++ = '[';
    std::memcpy(p, name.data(), name.size());
    p += name.size();
    *p++ = ' ';
    *p++ = '"';
    if (changed == 0) {
        std::memcpy(p, value.data(), value.size());
        p += value.size();
    } else {
        for (const char c : value) {
            if (c == '\\' || c == '"') *p++ = '\\';
            *p++ = c == '\n' || c == '\r' ? ' ' : c;
        }
    }
    std::memcpy(p, "\"]\n", 3);
}

constexpr int RosterSize = static_cast<int>(std::size(SevenTagRoster));

// The place of a name in the roster, or -1.
int rosterIndex(std::string_view name) {
    for (int i = 0; i < RosterSize; ++i) {
        if (name == SevenTagRoster[i].name) return i;
    }
    return -1;
}

std::string_view nameOf(const PgnTag& tag) { return {tag.name, tag.nameLength}; }

// Whether a tag of the same name stands before tags.at(index): only the first one is exported,
// the one every reader of the tags finds.
bool namedBefore(const PgnTagList& tags, int index) {
    const std::string_view name = nameOf(tags.at(index));
    for (int i = 0; i < index; ++i) {
        if (nameOf(tags.at(i)) == name) return true;
    }
    return false;
}

}  // namespace

const char* exportedResult(const GameRecord& record, const char* resultToken) {
    if (record.cut) return "*";
    // The short form of a draw that some files use.
    if (std::strcmp(resultToken, "1/2") == 0) return "1/2-1/2";
    for (const char* result : ExportedResults) {
        if (std::strcmp(result, resultToken) == 0) return result;
    }
    return "*";
}

int whiteResultOf(std::string_view result) {
    if (result == "1-0") return 1;
    if (result == "0-1") return -1;
    return 0;
}

void appendPgnExport(std::string& out, const PgnTagList& tags, const char* result,
                     const ExportMoveText& moves) {
    out.reserve(out.size() + 512 + moves.text().size());
    // The roster's values: of the first tag of each name.
    std::string_view values[RosterSize];
    bool found[RosterSize] = {};
    for (int i = 0; i < tags.size(); ++i) {
        const int at = rosterIndex(nameOf(tags.at(i)));
        if (at < 0 || found[at]) continue;
        found[at] = true;
        values[at] = std::string_view(tags.at(i).value, tags.at(i).valueLength);
    }
    for (int i = 0; i < RosterSize; ++i) {
        const RosterTag& roster = SevenTagRoster[i];
        const std::string_view value = roster.name == "Result" ? result
                                       : found[i]              ? values[i]
                                                               : roster.unknown;
        appendTag(out, roster.name, value);
    }
    for (int i = 0; i < tags.size(); ++i) {
        const PgnTag& tag = tags.at(i);
        if (tag.nameLength == 0 || rosterIndex(nameOf(tag)) >= 0 || namedBefore(tags, i)) continue;
        appendTag(out, nameOf(tag), std::string_view(tag.value, tag.valueLength));
    }
    out += '\n';
    out += moves.text();
    const std::size_t length = std::strlen(result);
    const char separator = ExportMoveText::separator(moves.lineLength(), length);
    if (separator != '\0') out += separator;
    out.append(result, length);
    out += "\n\n";
}
