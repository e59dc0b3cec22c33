#include "bookgen/print_game.h"

#include <cstring>
#include <string>

#include "bookgen/description.h"
#include "bookgen/initial_board.h"
#include "chess/board.h"
#include "chess/make_move.h"
#include "notation/san_writer.h"

void MoveLines::add(const char* san, int length) {
    if (lineLength + 1 + length >= LineWrapLimit) {
        text += '\n';
        lineLength = 0;
    }
    if (lineLength > 0) {
        text += ' ';
        ++lineLength;
    }
    text.append(san, static_cast<std::size_t>(length));
    lineLength += length;
}

bool MoveLines::add(Board& board, const Move& move) {
    char san[SanBufferSize];
    const int length = writeSan(board, move, san);
    add(san, length);
    return length > 0 && (san[length - 1] == '+' || san[length - 1] == '#');
}

bool printMoveLines(FILE* out, const MoveLines& lines) {
    const std::string& text = lines.lines();
    std::size_t start = 0;
    for (;;) {
        // Every line reaches the reader at once, so a consumer sees whole games as they are made.
        const std::size_t end = text.find('\n', start);
        const std::size_t stop = end == std::string::npos ? text.size() : end;
        if (!writeLine(out, text.data() + start, stop - start)) return false;
        if (end == std::string::npos) return true;
        start = end + 1;
    }
}

bool printGame(FILE* out, const GameMoveList& moves, int maxPly) {
    Board board = initialBoard();
    int count = moves.moveCount();
    if (maxPly < count) count = maxPly;
    MoveLines lines;
    for (int i = 0; i < count; ++i) {
        const Move& move = moves.moveAt(i).move;
        lines.add(board, move);
        doMove(board, move);
    }
    return printMoveLines(out, lines);
}

static bool writeHeader(FILE* out, const PgnTagList* tags, const char* resultText) {
    char description[DescriptionBufferSize];
    const int length = buildDescription(tags, resultText, description);
    return writeLine(out, "-", 1) && writeLine(out, description, static_cast<std::size_t>(length));
}

bool writeGame(FILE* out, const PgnTagList* tags, const char* resultText, const GameMoveList& moves,
               int maxPly) {
    return writeHeader(out, tags, resultText) && printGame(out, moves, maxPly);
}

bool writeGameLines(FILE* out, const PgnTagList* tags, const char* resultText,
                    const MoveLines& lines) {
    return writeHeader(out, tags, resultText) && printMoveLines(out, lines);
}
