/*
 * Packs each game's notes, entry and outputs text end to end in one string and replays them to a
 * GameWriter later. BatchSink holds notes back until game() commits or discards them; write() then
 * walks the same layout, so the two must agree byte for byte.
 */
#include "program/game_batch.h"

#include <cstdint>
#include <cstring>

#include "book/entry.h"
#include "book/output_text.h"

namespace {

// A note's kind, length and offset, stored before its text.
constexpr std::size_t NoteHead = 1 + sizeof(std::uint32_t) + sizeof(std::uint64_t);

}  // namespace

void GameBatch::write(const Game& game, GameWriter& writer) const {
    if (game.games > 1) {
        writer.notChosen(game.record, game.games);
        return;
    }
    const char* p = text.data() + game.notes;
    const char* const stop = text.data() + game.entry;
    // Notes lie back to back and unaligned, hence the memcpy. A note of 5 characters takes 13 + 5
    // = 18 bytes, and the last one ends exactly at the entry.
    while (p != stop) {
        const auto kind = static_cast<NoteKind>(*p++);
        std::uint32_t length;
        std::memcpy(&length, p, sizeof length);
        p += sizeof length;
        std::uint64_t offset;
        std::memcpy(&offset, p, sizeof offset);
        p += sizeof offset;
        writer.note(kind, p, length, offset);
        p += length;
    }
    writer.game(game.record, text.data() + game.entry, game.outputs - game.entry,
                text.data() + game.outputs, game.end - game.outputs);
}

void BatchSink::note(NoteKind kind, const char* text, std::size_t length, std::uint64_t offset) {
    // Once set, the flag outlasts game(), so the caller must clear it before the next game or that
    // one is dropped too.
    if (tooLarge || notes_.size() + NoteHead + length > NoteLimit) {
        tooLarge = true;
        return;
    }
    const auto size = static_cast<std::uint32_t>(length);
    notes_.push_back(static_cast<char>(kind));
    notes_.append(reinterpret_cast<const char*>(&size), sizeof size);
    notes_.append(reinterpret_cast<const char*>(&offset), sizeof offset);
    notes_.append(text, length);
}

void BatchSink::game(const GameRecord& record, const GameText& text) {
    joinedRun_ = false;
    if (!tooLarge && record.notChosen && !record.cut && notes_.empty() && !batch->games.empty()) {
        // Only touching records without text merge. Cut games and the trailing text stay apart
        // because the writer counts them differently.
        GameBatch::Game& last = batch->games.back();
        // Such a game has no entry and no outputs text.
        if (last.record.notChosen && !last.record.cut && last.notes == last.end &&
            last.record.end == record.start && !record.trailing) {
            joinedRun_ = true;
            runEnd_ = last.record.end;
            last.record.end = record.end;
            last.record.endedInput = record.endedInput;
            ++last.games;
            return;
        }
    }
    if (!tooLarge) {
        GameBatch::Game game{record, batch->text.size(), 0, 0, 0};
        batch->text += notes_;
        game.entry = batch->text.size();
        appendEntryOf(batch->text, record, text, minPlies, source);
        game.outputs = batch->text.size();
        appendOutputText(batch->text, record, text);
        game.end = batch->text.size();
        batch->games.push_back(game);
    }
    notes_.clear();
}

// Undoes one game() call that did add a game. After a joined game is taken back, a second call
// would remove the whole remaining run.
void BatchSink::dropLast() {
    if (joinedRun_) {
        GameBatch::Game& run = batch->games.back();
        run.record.end = runEnd_;
        run.record.endedInput = false;
        --run.games;
        joinedRun_ = false;
        return;
    }
    batch->text.resize(batch->games.back().notes);
    batch->games.pop_back();
}
