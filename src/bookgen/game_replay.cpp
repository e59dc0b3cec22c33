#include "bookgen/game_replay.h"

#include "bookgen/initial_board.h"
#include "bookgen/print_game.h"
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

// Everything a move calls is inlined here: the calls of the reader, the legality test, the move
// maker and the writer cost more than the few bytes of code they would save.
[[gnu::flatten]] bool playMove(Board& board, int maxPly, ReplayGame& game, const char* san) {
    bool known;
    Move move = readSan(board, game.replaySide, san, known);
    if (move.from == InvalidSquare || !(known || isLegal(board, move.from, move.to))) return false;
    game.moves.append(board, move);
    // The text a kept game prints for this move, written from this very position.
    if (game.moveTextCount < maxPly) {
        const bool checks = game.moveLines.add(board, move);
        ++game.moveTextCount;
        doMove(board, move);
        // The check mark already tells whether the side now to move is in check.
        board.cachedCheckStatus = checks ? InCheck : NotInCheck;
    } else {
        doMove(board, move);
    }
    game.signature.fold(board.hashCode);
    game.replaySide = oppositeColor(game.replaySide);
    return true;
}
