#include "bookgen/game_reader.h"

#include <cstring>

#include "bookgen/print_game.h"
#include "chess/geometry.h"

// The tables must exist before the first Board. They are built once: readers on other threads
// may be reading them while a later reader is made.
static int prepareTables() {
    static const int built = (initMasks(), initGeometry(), 0);
    return built;
}

GameReader::GameReader(int maxPly) : board_((prepareTables(), Board())), maxPly_(maxPly) {}

GameReader::GameReader(int maxPly, BlockPool& recordPool)
    : board_((prepareTables(), Board())), replay_(recordPool), maxPly_(maxPly) {}

bool GameReader::readMoveText(PgnInput& input, GameSink& sink) {
    for (;;) {
        std::size_t length;
        switch (readToken(input, token_, TokenBufferSize, length)) {
            case SanMove:
                if (!playMove(board_, maxPly_, replay_, token_)) {
                    sink.note(NoteKind::IllegalMove, token_, length);
                    return true;
                }
                break;
            case GameResult:
                std::memcpy(resultText_, token_, length + 1);
                return false;
            case Unrecognized:
                // A NUL ends the text it falls in: a lone one is reported as empty.
                sink.note(NoteKind::Unrecognized, token_, std::strlen(token_));
                break;
            case EndOfInput:
                return false;
            case MoveNumber:
            case Comment:
            case MateSign:
                break;
        }
    }
}

void GameReader::read(PgnInput& input, GameSink& sink) {
    GameRecord record;
    record.start = input.offset();
    startReplay(board_, replay_);
    resultText_[0] = '\0';
    skipToTagSection(input);
    record.tagStart = input.offset();
    record.trailing = input.atEnd();
    readTags(input, tags_);
    record.cut = readMoveText(input, sink);
    record.end = input.offset();
    record.endedInput = input.atEnd();
    record.signature = replay_.signature;
    record.moveCount = replay_.moves.moveCount();
    replay_.moves.clear();

    // Only a game long enough to be kept needs its entry.
    entry_.clear();
    if (record.moveCount >= MinGamePlies) {
        record.printedPlies = replay_.moveTextCount;
        appendEntry(entry_, &tags_, resultText_, replay_.moveLines);
    }
    sink.game(record, entry_.data(), entry_.size());
}
