#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "book/game_filter.h"
#include "pgn/game_record.h"
#include "program/game_writer.h"

// GameBatch: games a worker read, in input order, with their notes, entries and outputs texts in
// one text: per game, its notes (each a kind byte, a 4-byte length, an 8-byte input offset and the
// text), its entry and its outputs text (empty but for --polyglot and --pgn).
struct GameBatch {
    struct Game {
        GameRecord record;
        std::size_t notes;  // text[notes, entry) holds the notes, text[entry, outputs) the entry
        std::size_t entry;
        std::size_t outputs;  // text[outputs, end) the outputs text
        std::size_t end;
        // The games the record stands for: more than one for a run of games, one after another,
        // that were not chosen and gave no note (their record spans them all), so that the
        // writer takes a selection's left-out games a run at a time.
        std::uint64_t games = 1;
    };
    std::vector<Game> games;
    std::string text;

    void clear() {
        games.clear();
        text.clear();
    }
    // Hands a game's notes, entry and outputs text to the writer.
    void write(const Game& game, GameWriter& writer) const;
};

// BatchSink: a worker's GameSink, which adds each game to the batch being filled. A game's notes
// wait in a buffer of their own until the game is complete, so a batch only ever holds whole games
// and may be handed over in the middle of one. A game whose notes take more than NoteLimit is not
// added: the writer reads it itself, and writes its notes as they come.
class BatchSink final : public GameSink {
  public:
    static constexpr std::size_t NoteLimit = 64 * 1024;

    GameBatch* batch = nullptr;
    bool tooLarge = false;  // the game read last had more notes than a batch takes: it was dropped
    int minPlies = MinGamePlies;  // the shortest game given an entry
    bool source = true;           // the book source is written: games are given entries

    void note(NoteKind kind, const char* text, std::size_t length, std::uint64_t offset) override;
    void game(const GameRecord& record, const GameText& text) override;

    // Drops the game added last.
    void dropLast();

  private:
    // Whether the game added last joined the run of the game before, and that run's end before.
    bool joinedRun_ = false;
    std::uint64_t runEnd_ = 0;
    std::string notes_;
};
