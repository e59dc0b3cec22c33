#include "bookgen/print_game.h"

#include <cstring>

#include "bookgen/description.h"
#include "chess/board.h"
#include "chess/make_move.h"
#include "notation/san_writer.h"

bool writeLine(FILE* out, const char* text) {
    // Every line reaches the reader at once, so a consumer sees whole games as they are made.
    if (std::fputs(text, out) == EOF || std::fputc('\n', out) == EOF) return false;
    return std::fflush(out) == 0;
}

bool printGame(FILE* out, const GameMoveList& moves, int maxPly) {
    Board board;
    int count = moves.moveCount();
    if (maxPly < count) count = maxPly;

    char line[LineBufferSize];
    int length = 0;
    line[0] = '\0';
    for (int i = 0; i < count; ++i) {
        const Move& move = moves.moveAt(i).move;
        char san[20];
        writeSan(board, move, san);
        int sanLength = static_cast<int>(std::strlen(san));
        if (length + 1 + sanLength >= LineWrapLimit) {
            if (!writeLine(out, line)) return false;
            length = 0;
        }
        if (length > 0) line[length++] = ' ';
        std::memcpy(line + length, san, static_cast<size_t>(sanLength) + 1);
        length += sanLength;
        doMove(board, move);
    }
    // The last line, or the one empty line of a game printed without moves.
    line[length] = '\0';
    return writeLine(out, line);
}

bool writeGame(FILE* out, const PgnTagList* tags, const char* resultText, const GameMoveList& moves,
               int maxPly) {
    char description[DescriptionBufferSize];
    buildDescription(tags, resultText, description);
    return writeLine(out, "-") && writeLine(out, description) && printGame(out, moves, maxPly);
}
