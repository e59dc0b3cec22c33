#include "bookgen/print_game.h"

#include <cstring>

#include "bookgen/description.h"
#include "bookgen/initial_board.h"
#include "chess/board.h"
#include "chess/make_move.h"
#include "notation/san_writer.h"

bool printGame(FILE* out, const GameMoveList& moves, int maxPly) {
    Board board = initialBoard();
    int count = moves.moveCount();
    if (maxPly < count) count = maxPly;

    char line[LineBufferSize];
    int length = 0;
    for (int i = 0; i < count; ++i) {
        const Move& move = moves.moveAt(i).move;
        char san[20];
        writeSan(board, move, san);
        int sanLength = static_cast<int>(std::strlen(san));
        if (length + 1 + sanLength >= LineWrapLimit) {
            // Every line reaches the reader at once, so a consumer sees whole games as they are
            // made.
            if (!writeLine(out, line, static_cast<std::size_t>(length))) return false;
            length = 0;
        }
        if (length > 0) line[length++] = ' ';
        std::memcpy(line + length, san, static_cast<size_t>(sanLength));
        length += sanLength;
        doMove(board, move);
    }
    // The last line, or the one empty line of a game printed without moves.
    return writeLine(out, line, static_cast<std::size_t>(length));
}

bool writeGame(FILE* out, const PgnTagList* tags, const char* resultText, const GameMoveList& moves,
               int maxPly) {
    char description[DescriptionBufferSize];
    const int length = buildDescription(tags, resultText, description);
    return writeLine(out, "-", 1) &&
           writeLine(out, description, static_cast<std::size_t>(length)) &&
           printGame(out, moves, maxPly);
}
