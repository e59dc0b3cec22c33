#pragma once

#include <string>
#include <string_view>

#include "chess/board.h"

// One line of data/eco.tsv: code TAB name TAB moves (SAN, space-separated, no move numbers).
struct EcoLine {
    std::string code;
    std::string name;
    std::string moves;
};

// Splits one line of the row data (without its newline); false, with the reason in error, when
// it has not exactly three fields or the code is not a letter A to E and two digits.
bool parseEcoLine(std::string_view text, EcoLine& line, std::string& error);

// Plays the moves on board, which starts in the initial position. False, with the offending
// token in badMove, at the first move that cannot be read or is not legal.
bool replayEcoMoves(Board& board, std::string_view moves, std::string& badMove);
