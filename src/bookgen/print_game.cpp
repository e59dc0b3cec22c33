#include "bookgen/print_game.h"

#include <cstring>
#include <string>

#include "bookgen/description.h"
#include "bookgen/initial_board.h"
#include "chess/board.h"
#include "chess/make_move.h"
#include "notation/san_writer.h"

// The separator is one character, a blank or a line end, before every text: the text is written
// behind its place, and the character is chosen once the text's length is known.
char* MoveLines::reserveText() {
    if (end >= roomEnd) {
        const std::size_t used = static_cast<std::size_t>(end - buffer.data());
        buffer.resize(buffer.size() * 2 + 256);
        end = buffer.data() + used;
        roomEnd = buffer.data() + buffer.size() - SanBufferSize;
    }
    return end + 1;
}

void MoveLines::commitText(char* text, int length) {
    const bool wrap = lineLength + 1 + length >= LineWrapLimit;
    lineLength = (wrap ? 0 : lineLength + 1) + length;
    text[-1] = wrap ? '\n' : ' ';
    end = text + length;
}

void MoveLines::add(const Board& board, const Move& move) {
    char* const text = reserveText();
    commitText(text, writeSan(board, move, text));
}

// The move lines of a game's first maxPly moves, replayed on a fresh board.
static MoveLines moveLinesOf(const GameMoveList& moves, int maxPly) {
    Board board = initialBoard();
    int count = moves.moveCount();
    if (maxPly < count) count = maxPly;
    MoveLines lines;
    for (int i = 0; i < count; ++i) {
        const Move& move = moves.moveAt(i).move;
        lines.add(board, move);
        doMove(board, move);
    }
    return lines;
}

void appendEntry(std::string& entry, const PgnTagList* tags, const char* resultText,
                 const MoveLines& lines) {
    char description[DescriptionBufferSize];
    const int length = buildDescription(tags, resultText, description);
    entry.append("-\n", 2);
    entry.append(description, static_cast<std::size_t>(length));
    entry.push_back('\n');
    if (lines.size() > 0) entry.append(lines.data(), lines.size());
    entry.push_back('\n');
}

bool printGame(FILE* out, const GameMoveList& moves, int maxPly) {
    const MoveLines lines = moveLinesOf(moves, maxPly);
    std::string text;
    if (lines.size() > 0) text.assign(lines.data(), lines.size());
    text.push_back('\n');
    return writeText(out, text.data(), text.size());
}

bool writeGame(FILE* out, const PgnTagList* tags, const char* resultText, const GameMoveList& moves,
               int maxPly) {
    std::string entry;
    appendEntry(entry, tags, resultText, moveLinesOf(moves, maxPly));
    return writeText(out, entry.data(), entry.size());
}
