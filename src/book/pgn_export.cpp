#include "book/pgn_export.h"

#include <charconv>
#include <cstring>

namespace {

// The tags every exported game starts with, in this order, and what a missing one holds.
struct RosterTag {
    const char* name;
    const char* unknown;
};
constexpr RosterTag SevenTagRoster[] = {
    {"Event", "?"}, {"Site", "?"},  {"Date", "????.??.??"}, {"Round", "?"},
    {"White", "?"}, {"Black", "?"}, {"Result", "*"},
};

// Export format's longest line.
constexpr std::size_t LineLimit = 79;

constexpr const char* ExportedResults[] = {"1-0", "0-1", "1/2-1/2", "*"};

void appendTag(std::string& out, const char* name, std::string_view value) {
    out += '[';
    out += name;
    out += " \"";
    for (const char c : value) {
        if (c == '\\' || c == '"') out += '\\';
        out += c == '\n' || c == '\r' ? ' ' : c;
    }
    out += "\"]\n";
}

bool isRosterName(const char* name) {
    for (const RosterTag& tag : SevenTagRoster) {
        if (std::strcmp(tag.name, name) == 0) return true;
    }
    return false;
}

// Whether a tag of the same name stands before tags.at(index): only the first one is exported,
// the one every reader of the tags finds.
bool namedBefore(const PgnTagList& tags, int index) {
    for (int i = 0; i < index; ++i) {
        if (std::strcmp(tags.at(i).name, tags.at(index).name) == 0) return true;
    }
    return false;
}

// Move text made of tokens, each on the current line when it fits within LineLimit.
class MoveTextLines {
  public:
    explicit MoveTextLines(std::string& out) : out_(out) {}
    void add(std::string_view token) {
        if (lineLength_ > 0 && lineLength_ + 1 + token.size() > LineLimit) {
            out_ += '\n';
            lineLength_ = 0;
        }
        if (lineLength_ > 0) {
            out_ += ' ';
            ++lineLength_;
        }
        out_ += token;
        lineLength_ += token.size();
    }

  private:
    std::string& out_;
    std::size_t lineLength_ = 0;
};

// The token of move number n: its digits and a dot.
struct MoveNumberText {
    char text[12];
    std::size_t length;
    operator std::string_view() const { return {text, length}; }
};
MoveNumberText moveNumber(int n) {
    MoveNumberText number{};
    char* const end = std::to_chars(number.text, number.text + sizeof number.text - 1, n).ptr;
    *end = '.';
    number.length = static_cast<std::size_t>(end - number.text) + 1;
    return number;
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
                     std::string_view san) {
    // The tags' texts, and the moves with their numbers and line ends.
    out.reserve(out.size() + 512 + san.size() + san.size() / 2);
    for (const RosterTag& roster : SevenTagRoster) {
        const char* value = findTag(&tags, roster.name);
        if (std::strcmp(roster.name, "Result") == 0) value = result;
        appendTag(out, roster.name, value != nullptr ? value : roster.unknown);
    }
    for (int i = 0; i < tags.size(); ++i) {
        const PgnTag& tag = tags.at(i);
        if (tag.nameLength == 0 || isRosterName(tag.name) || namedBefore(tags, i)) continue;
        appendTag(out, tag.name, std::string_view(tag.value, tag.valueLength));
    }
    out += '\n';
    MoveTextLines lines(out);
    int ply = 0;
    for (std::size_t start = 0; start < san.size(); ++ply) {
        const std::size_t end = san.find(' ', start);
        if (ply % 2 == 0) lines.add(moveNumber(ply / 2 + 1));
        lines.add(san.substr(start, end - start));
        start = end + 1;
    }
    lines.add(result);
    out += "\n\n";
}
