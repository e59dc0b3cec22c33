/*
 * Turns a row of the opening data into its three texts, and its move text into a position on a
 * board. The two steps are independent: splitting checks the shape of the code but not the moves,
 * which are tested only when they are replayed.
 */
#include "engine/eco/eco_line.h"

#include "chess/legality.h"
#include "chess/make_move.h"
#include "notation/san_reader.h"

bool parseEcoLine(std::string_view text, EcoLine& line, std::string& error) {
    const std::size_t firstTab = text.find('\t');
    const std::size_t secondTab =
        firstTab == std::string_view::npos ? firstTab : text.find('\t', firstTab + 1);
    // The first test catches zero or one tab, the second a third tab, which would mean a fourth
    // field.
    if (secondTab == std::string_view::npos || text.find('\t', secondTab + 1) != text.npos) {
        error = "expected three tab-separated fields (code, name, moves)";
        return false;
    }
    line.code = text.substr(0, firstTab);
    line.name = text.substr(firstTab + 1, secondTab - firstTab - 1);
    line.moves = text.substr(secondTab + 1);
    const std::string& c = line.code;
    if (c.size() != 3 || c[0] < 'A' || c[0] > 'E' || c[1] < '0' || c[1] > '9' || c[2] < '0' ||
        c[2] > '9') {
        error = "bad code '" + c + "' (a letter A to E and two digits)";
        return false;
    }
    return true;
}

bool replayEcoMoves(Board& board, std::string_view moves, std::string& badMove) {
    std::size_t pos = 0;
    while (pos < moves.size()) {
        if (moves[pos] == ' ') {
            ++pos;
            continue;
        }
        std::size_t end = moves.find(' ', pos);
        if (end == std::string_view::npos) end = moves.size();
        const std::string token(moves.substr(pos, end - pos));
        pos = end;
        // A token is read against the position its predecessors left, so doMove must run before
        // the next one; after a failure the board keeps the moves already played.
        const Move move = readSan(board, board.sideToMove, token.c_str());
        if (move.from == InvalidSquare || !isLegal(board, move.from, move.to)) {
            badMove = token;
            return false;
        }
        doMove(board, move);
    }
    return true;
}
