#include "bookgen/print_game.h"

#include <cstring>
#include <string>

#include "bookgen/description.h"
#include "bookgen/initial_board.h"
#include "chess/board.h"
#include "chess/make_move.h"
#include "notation/san_writer.h"

bool printMoveTexts(FILE* out, const char* texts, int count) {
    char line[LineBufferSize];
    int length = 0;
    for (int i = 0; i < count; ++i) {
        const char* san = texts;
        const int sanLength = static_cast<int>(std::strlen(san));
        texts += sanLength + 1;
        if (length + 1 + sanLength >= LineWrapLimit) {
            // Every line reaches the reader at once, so a consumer sees whole games as they are
            // made.
            if (!writeLine(out, line, static_cast<std::size_t>(length))) return false;
            length = 0;
        }
        if (length > 0) line[length++] = ' ';
        std::memcpy(line + length, san, static_cast<size_t>(sanLength));
        length += sanLength;
    }
    // The last line, or the one empty line of a game printed without moves.
    return writeLine(out, line, static_cast<std::size_t>(length));
}

void appendMoveText(std::string& texts, Board& board, const Move& move) {
    char san[20];
    writeSan(board, move, san);
    texts.append(san, std::strlen(san) + 1);
}

bool printGame(FILE* out, const GameMoveList& moves, int maxPly) {
    Board board = initialBoard();
    int count = moves.moveCount();
    if (maxPly < count) count = maxPly;
    std::string texts;
    for (int i = 0; i < count; ++i) {
        const Move& move = moves.moveAt(i).move;
        appendMoveText(texts, board, move);
        doMove(board, move);
    }
    return printMoveTexts(out, texts.c_str(), count < 0 ? 0 : count);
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

bool writeGameTexts(FILE* out, const PgnTagList* tags, const char* resultText, const char* texts,
                    int count) {
    return writeHeader(out, tags, resultText) && printMoveTexts(out, texts, count);
}
