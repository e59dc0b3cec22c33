#pragma once

#include <cstddef>
#include <cstdint>

#include "pgn/game_moves.h"
#include "pgn/game_signature.h"
#include "pgn/move_lines.h"
#include "pgn/tags.h"

// The start of the line that reports a character of the move text that starts no token.
constexpr char UnrecognizedTextNote[] = "Unrecognized text: ";
// The start of the line that echoes a move text that cannot be played.
constexpr char IllegalMoveEcho[] = "Illegal move: ";

// NoteKind: a diagnostic a game gives while it is read. Unrecognized goes to standard error as
// "Unrecognized text: " and the token; IllegalMove as "Illegal move: " and the token to standard
// error and then to standard output. Annotation is a character of a standard annotation (a "$"
// of a numeric glyph, a "!" or "?" of a move suffix): reported as Unrecognized is, unless the
// run asked for quiet.
enum class NoteKind : unsigned char { Unrecognized, IllegalMove, Annotation };

// GameRecord: what reading one game gives besides its notes: where its reading began and ended
// in the input, and what the end-of-game decision and the statistics need.
struct GameRecord {
    std::uint64_t start = 0;     // where the reading began
    std::uint64_t tagStart = 0;  // where the skip to its tag section stopped: its "[", or the end
    std::uint64_t end = 0;       // where the reading ended
    bool endedInput = false;     // the reading found the end of the input
    bool trailing = false;       // no tag section came: only the text after the last game
    bool cut = false;            // a move that could not be played ended it
    bool leftOut = false;        // not a game of chess from the initial position: never printed
    bool notChosen = false;      // a game of chess the run's choice of games did not choose
    GameSignature signature;
    int moveCount = 0;     // recorded moves
    int printedPlies = 0;  // the moves its entry holds
};

// GameText: what a kept game prints, as the reader holds it once the game is read: its tags, its
// result text (empty without a result token) and the lines of its first maxPly moves; and what the
// replay recorded for the other outputs (null when none is asked for).
struct GameText {
    const PgnTagList& tags;
    const char* result;
    const MoveLines& moveLines;
    const GameMoves* moves = nullptr;
};

// GameSink: where the game reader puts what a game gives, in the order it comes: its notes (each
// with the input offset of the last character it is about), then the game itself with its text,
// valid for the call.
class GameSink {
  public:
    virtual void note(NoteKind kind, const char* text, std::size_t length,
                      std::uint64_t offset) = 0;
    virtual void game(const GameRecord& record, const GameText& text) = 0;

  protected:
    ~GameSink() = default;
};
