/*
 * Formats games as book source entries, appending them so that one string can collect several.
 */
#include "book/entry.h"

#include "book/description.h"

void appendEntry(std::string& entry, const PgnTagList* tags, const char* resultText,
                 const MoveLines& lines) {
    char description[DescriptionBufferSize];
    const int length = buildDescription(tags, resultText, description);
    entry.append("-\n", 2);
    entry.append(description, static_cast<std::size_t>(length));
    entry.push_back('\n');
    if (lines.size() > 0) entry.append(lines.data(), lines.size());
    // Runs even without moves, so such an entry ends in two line ends.
    entry.push_back('\n');
}

void appendEntryOf(std::string& out, const GameRecord& record, const GameText& text, int minPlies,
                   bool sourceWanted) {
    // Exactly minPlies moves are enough; a game refused here leaves out as it was.
    if (sourceWanted && !record.notChosen && record.moveCount >= minPlies)
        appendEntry(out, &text.tags, text.result, text.moveLines);
}
