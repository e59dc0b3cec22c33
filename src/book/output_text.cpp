#include "book/output_text.h"

#include <cstring>

#include "book/pgn_export.h"
#include "book/polyglot_book.h"

namespace {

using Event = PolyglotBook::Event;
// The head: the ply count.
constexpr std::size_t Head = sizeof(std::uint32_t);

}  // namespace

void appendOutputText(std::string& out, const GameRecord& record, const GameText& text) {
    if (text.moves == nullptr) return;
    const GameMoves& moves = *text.moves;
    const char* const result = exportedResult(record, text.result);
    const auto count = static_cast<std::uint32_t>(moves.plies.size());
    out.append(reinterpret_cast<const char*>(&count), sizeof count);
    // White plays the even plies; the points are those of the side that played the move.
    const int whiteResult = whiteResultOf(result);
    // The events are made a group at a time where they are at hand, and each group goes into the
    // text with one copy.
    constexpr std::uint32_t Group = 64;
    Event events[Group];
    for (std::uint32_t first = 0; first < count; first += Group) {
        const std::uint32_t last = count - first < Group ? count : first + Group;
        for (std::uint32_t i = first; i < last; ++i) {
            const bool white = i % 2 == 0;
            events[i - first] =
                Event{moves.plies[i].key, moves.plies[i].move,
                      static_cast<std::uint8_t>((white ? whiteResult : -whiteResult) + 1),
                      static_cast<std::uint8_t>(white ? 1 : 0)};
        }
        out.append(reinterpret_cast<const char*>(events), sizeof(Event) * (last - first));
    }
    if (moves.recording.san) appendPgnExport(out, text.tags, result, moves.exportText);
}

OutputText readOutputText(const char* text, std::size_t length) {
    OutputText parts;
    if (length < Head) return parts;
    std::memcpy(&parts.plyCount, text, sizeof parts.plyCount);
    parts.events = text + Head;
    const std::size_t pgnStart = Head + sizeof(Event) * parts.plyCount;
    parts.pgn = std::string_view(text + pgnStart, length - pgnStart);
    return parts;
}
