#include "bookgen/print_game.h"

#include <cstring>
#include <string>

#include "bookgen/description.h"
#include "bookgen/initial_board.h"
#include "chess/board.h"
#include "chess/make_move.h"
#include "notation/san_writer.h"

void MoveLines::add(const char* san, int length) {
    // Room for a separator and a whole buffer is made first, so that the text is copied in place
    // as one fixed-size block.
    if (buffer.size() - used < SanBufferSize + 1) buffer.resize(buffer.size() * 2 + 256);
    char* out = buffer.data() + used;
    if (lineLength + 1 + length >= LineWrapLimit) {
        *out++ = '\n';
        lineLength = 0;
    }
    if (lineLength > 0) {
        *out++ = ' ';
        ++lineLength;
    }
    std::memcpy(out, san, SanBufferSize);
    out += length;
    lineLength += length;
    used = static_cast<std::size_t>(out - buffer.data());
}

void MoveLines::add(const Board& board, const Move& move, const MoveFacts& facts) {
    char san[SanBufferSize] = {};  // copied whole by the text add
    add(san, writeSan(board, move, san, facts));
}

void MoveLines::add(const Board& board, const Move& move) {
    char san[SanBufferSize] = {};  // copied whole by the text add
    add(san, writeSan(board, move, san));
}

bool printMoveLines(FILE* out, const MoveLines& lines) {
    // Every line reaches the reader at once, so a consumer sees whole games as they are made.
    return forEachMoveLine(lines, [out](const char* text, std::size_t length) {
        return writeLine(out, text, length);
    });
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

bool printGame(FILE* out, const GameMoveList& moves, int maxPly) {
    return printMoveLines(out, moveLinesOf(moves, maxPly));
}

bool writeGame(FILE* out, const PgnTagList* tags, const char* resultText, const GameMoveList& moves,
               int maxPly) {
    return writeGameLines(out, tags, resultText, moveLinesOf(moves, maxPly));
}

bool writeGameLines(FILE* out, const PgnTagList* tags, const char* resultText,
                    const MoveLines& lines) {
    return forEachGameLine(tags, resultText, lines, [out](const char* text, std::size_t length) {
        return writeLine(out, text, length);
    });
}
