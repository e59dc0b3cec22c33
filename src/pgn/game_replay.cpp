#include "pgn/game_replay.h"

#include "chess/gives_check.h"
#include "chess/initial_board.h"
#include "chess/legality.h"
#include "chess/make_move.h"
#include "notation/san_reader.h"
#include "notation/san_writer.h"

void startReplay(Board& board, ReplayGame& game) {
    game.moveCount = 0;
    game.moveLines.clear();
    game.moveTextCount = 0;
    board = InitialBoard;
    game.signature = GameSignature{};
}

bool playMove(Board& board, int maxPly, ReplayGame& game, const char* san) {
    // The side to move is the board's own: the reader may then take its answers for the side to
    // move, and the compiler sees that they are asked for it.
    const SanReading reading = readSanMove(board, board.sideToMove, san);
    const Move& move = reading.move;
    // A move read as legal needs no more checking; any other is asked of isLegal, if there is one.
    if (reading.status != SanStatus::Legal && (move.from == InvalidSquare || !isLegal(board, move)))
        return false;
    // Whether the move gives check, worked out from the position it is played in, is handed to
    // the next: its reading and the check mark below need it.
    const bool checks = givesCheck(board, move);
    // The text a kept game prints for each of the first maxPly moves: written from this very
    // position, and its check mark from the next. One call of doMove on either road, so that the
    // compiler may build it in.
    const bool printed = game.moveTextCount < maxPly;
    char* text = nullptr;
    int length = 0;
    if (printed) {
        text = game.moveLines.reserveText();
        length = writePlayedMoveText(board, move, text,
                                     MoveFacts{checks, reading.sameKindKnown, reading.sameKind});
    }
    doMove(board, move, checks);
    if (printed) {
        length += writeCheckMark(board, text + length);
        game.moveLines.commitText(text, length);
        ++game.moveTextCount;
    }
    ++game.moveCount;
    game.signature.fold(board.hashCode);
    return true;
}
