#include "bookgen/game_reader.h"

#include <cerrno>
#include <cstring>

#include "bookgen/line_output.h"

namespace {

void readMoveText(ReplayRun& run, GameReading& game, PgnInput& input) {
    char token[TokenBufferSize];
    for (;;) {
        switch (readToken(input, token, TokenBufferSize)) {
            case SanMove:
                // A move that cannot be played ends the game.
                if (!replayMove(run, game.replay, token)) return;
                break;
            case GameResult:
                std::memcpy(game.resultText, token, std::strlen(token) + 1);
                return;
            case Unrecognized:
                writeLine(run.err, UnrecognizedTextNote, token);
                break;
            case EndOfInput:
                return;
            case MoveNumber:
            case Comment:
            case MateSign:
                break;
        }
    }
}

}  // namespace

void readGame(ReplayRun& run, GameReading& game, PgnInput& input) {
    startReplay(run, game.replay);
    game.resultText[0] = '\0';
    game.tags.clear();  // the previous game's tags go before the next section is read
    skipToTagSection(input);
    readTags(input, game.tags);
    readMoveText(run, game, input);
    finishReplay(run, game.replay, &game.tags, game.resultText);
}

int finishRun(const ReplayRun& run, const PgnInput& input, FILE* err) {
    if (outputFailed(run)) {
        // A reader that went away (a closed pipe) wants no more output and no complaint.
        if (run.writeError != EPIPE) writeLine(err, "write error: ", std::strerror(run.writeError));
        return 1;
    }
    if (input.failed()) {
        writeLine(err, "read error: ", std::strerror(input.error()));
        return 1;
    }
    return 0;
}
