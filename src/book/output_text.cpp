#include "book/output_text.h"

#include <cstring>

#include "book/pgn_export.h"

namespace {

// A ply packed: the key's 8 bytes, then the move's 2, in the machine's order.
constexpr std::size_t PackedPly = sizeof(std::uint64_t) + sizeof(std::uint16_t);
// The head: the ply count (4 bytes) and the White result (4 bytes).
constexpr std::size_t Head = 2 * sizeof(std::uint32_t);

}  // namespace

BookPly OutputText::plyAt(std::uint32_t index) const {
    BookPly ply;
    const unsigned char* p = plies + PackedPly * index;
    std::memcpy(&ply.key, p, sizeof ply.key);
    std::memcpy(&ply.move, p + sizeof ply.key, sizeof ply.move);
    return ply;
}

void writeOutputText(std::string& out, const GameRecord& record, const GameText& text) {
    out.clear();
    if (text.moves == nullptr) return;
    const GameMoves& moves = *text.moves;
    const char* const result = exportedResult(record, text.result);
    const auto count = static_cast<std::uint32_t>(moves.plies.size());
    const auto white = static_cast<std::int32_t>(whiteResultOf(result));
    out.append(reinterpret_cast<const char*>(&count), sizeof count);
    out.append(reinterpret_cast<const char*>(&white), sizeof white);
    std::size_t at = out.size();
    out.resize(at + PackedPly * count);
    for (const BookPly& ply : moves.plies) {
        std::memcpy(out.data() + at, &ply.key, sizeof ply.key);
        std::memcpy(out.data() + at + sizeof ply.key, &ply.move, sizeof ply.move);
        at += PackedPly;
    }
    if (moves.recording.san) appendPgnExport(out, text.tags, result, moves.san);
}

OutputText readOutputText(const char* text, std::size_t length) {
    OutputText parts;
    if (length < Head) return parts;
    std::int32_t white;
    std::memcpy(&parts.plyCount, text, sizeof parts.plyCount);
    std::memcpy(&white, text + sizeof parts.plyCount, sizeof white);
    parts.whiteResult = white;
    parts.plies = reinterpret_cast<const unsigned char*>(text + Head);
    const std::size_t pgnStart = Head + PackedPly * parts.plyCount;
    parts.pgn = std::string_view(text + pgnStart, length - pgnStart);
    return parts;
}
