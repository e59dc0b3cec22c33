#include "bookgen/game_replay.h"

#include "bookgen/initial_board.h"
#include "bookgen/print_game.h"
#include "chess/geometry.h"
#include "chess/gives_check.h"
#include "chess/legality.h"
#include "chess/make_move.h"
#include "notation/san_reader.h"

void startReplay(Board& board, ReplayGame& game) {
    game.moves.clear();
    game.moveLines.clear();
    game.moveTextCount = 0;
    board = initialBoard();
    game.replaySide = White;
    game.signature = GameSignature{};
}

bool playMove(Board& board, int maxPly, ReplayGame& game, const char* san) {
    const SanReading reading = readSanMove(board, game.replaySide, san);
    const Move& move = reading.move;
    if (move.from == InvalidSquare) return false;
    if (reading.status != SanStatus::Legal && !isLegal(board, move)) return false;
    game.moves.append(board, move);
    if (game.moveTextCount < maxPly) {
        // A printed move asks once whether it gives check: for its check mark and for the next
        // position, which then knows whether its side to move is in check.
        const bool checks = givesCheck(board, move);
        // The text a kept game prints for this move, written from this very position.
        game.moveLines.add(board, move, MoveFacts{checks, reading.sameKindKnown, reading.sameKind});
        ++game.moveTextCount;
        doMove(board, move, checks);
    } else {
        // Past the printed moves nothing needs the answer at once: the next position works it out
        // when its reading asks, which costs less than asking for every move.
        doMove(board, move);
    }
    game.signature.fold(board.hashCode);
    game.replaySide = oppositeColor(game.replaySide);
    return true;
}
