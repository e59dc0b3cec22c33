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

bool MoveLines::add(Board& board, const Move& move) {
    char san[SanBufferSize] = {};  // copied whole by the text add
    const int length = writeSan(board, move, san);
    add(san, length);
    return length > 0 && (san[length - 1] == '+' || san[length - 1] == '#');
}

bool printMoveLines(FILE* out, const MoveLines& lines) {
    const char* start = lines.size() > 0 ? lines.data() : "";
    const char* const stop = start + lines.size();
    for (;;) {
        // Every line reaches the reader at once, so a consumer sees whole games as they are made.
        const char* end = start == stop ? nullptr
                                        : static_cast<const char*>(std::memchr(
                                              start, '\n', static_cast<std::size_t>(stop - start)));
        const char* lineEnd = end == nullptr ? stop : end;
        if (!writeLine(out, start, static_cast<std::size_t>(lineEnd - start))) return false;
        if (end == nullptr) return true;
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
