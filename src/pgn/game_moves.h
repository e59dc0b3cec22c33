#pragma once

#include <cstdint>
#include <vector>

#include "pgn/export_move_text.h"

// What the replay records of a game's moves for the outputs besides the book source, each only
// when asked: the Polyglot book's plies and the SAN of every move for the PGN export.
struct MoveRecording {
    bool bookPlies = false;  // the key and move code of each of the first maxPly plies
    bool san = false;        // the SAN of every move, for the PGN export
    bool any() const { return bookPlies || san; }
};

// BookPly: one ply of a game as a Polyglot book holds it: the key of the position it was played
// in and the move's code.
struct BookPly {
    std::uint64_t key;
    std::uint16_t move;
};

// GameMoves: what the replay recorded of one game's moves; one serves every game of a reader.
struct GameMoves {
    MoveRecording recording;
    std::vector<BookPly> plies;   // of the first maxPly moves
    ExportMoveText exportText;    // every move, as the PGN export writes them
    std::uint64_t piecesKey = 0;  // the pieces' part of the current position's key

    void clear() {
        plies.clear();
        exportText.clear();
    }
};
