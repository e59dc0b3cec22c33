#include "bookgen/game_replay.h"

#include <cerrno>
#include <cstring>

#include "bookgen/initial_board.h"
#include "bookgen/line_output.h"
#include "bookgen/print_game.h"
#include "chess/geometry.h"
#include "chess/gives_check.h"
#include "chess/legality.h"
#include "chess/make_move.h"
#include "notation/san_reader.h"

// The tables must exist before the first Board; building them again is harmless.
static int prepareTables() {
    initMasks();
    initGeometry();
    return 0;
}

ReplayRun::ReplayRun(int maxPlies, int samplePercent, FILE* output, FILE* errors)
    : board((prepareTables(), Board())),
      filter(samplePercent),
      maxPly(maxPlies),
      out(output),
      err(errors) {}

void noteWriteResult(ReplayRun& run, bool written) {
    if (!written && run.writeError == 0) run.writeError = errno != 0 ? errno : EIO;
}

void startReplay(Board& board, ReplayGame& game) {
    game.moves.clear();
    game.moveLines.clear();
    game.moveTextCount = 0;
    board = initialBoard();
    game.replaySide = White;
    game.signature = GameSignature{};
}

void startReplay(ReplayRun& run, ReplayGame& game) { startReplay(run.board, game); }

// Everything a move calls is inlined here: the calls of the reader, the legality test, the move
// maker and the writer cost more than the few bytes of code they would save.
[[gnu::flatten]] bool playMove(Board& board, int maxPly, ReplayGame& game, const char* san) {
    const SanReading reading = readSanMove(board, game.replaySide, san);
    const Move& move = reading.move;
    if (move.from == InvalidSquare) return false;
    if (reading.status != SanStatus::Legal && !isLegal(board, move)) return false;
    game.moves.append(board, move);
    // Whether the move gives check, asked once: for the check mark of a printed move and for the
    // next position, which then knows whether its side to move is in check.
    const bool checks = givesCheck(board, move);
    if (game.moveTextCount < maxPly) {
        // The text a kept game prints for this move, written from this very position.
        game.moveLines.add(board, move, MoveFacts{checks, reading.sameKindKnown, reading.sameKind});
        ++game.moveTextCount;
    }
    doMove(board, move, checks);
    game.signature.fold(board.hashCode);
    game.replaySide = oppositeColor(game.replaySide);
    return true;
}

bool replayMove(ReplayRun& run, ReplayGame& game, const char* san) {
    if (playMove(run.board, run.maxPly, game, san)) return true;
    // The same line on both streams, standard error first.
    constexpr std::size_t EchoLength = sizeof IllegalMoveEcho - 1;
    const std::size_t sanLength = std::strlen(san);
    writeLine(run.err, IllegalMoveEcho, EchoLength, san, sanLength);
    errno = 0;
    noteWriteResult(run, writeLine(run.out, IllegalMoveEcho, EchoLength, san, sanLength));
    return false;
}

void finishReplay(ReplayRun& run, ReplayGame& game, const PgnTagList* tags,
                  const char* resultText) {
    if (run.filter.keepGame(game.signature, game.moves.moveCount()) && !outputFailed(run)) {
        errno = 0;
        noteWriteResult(run, writeGameLines(run.out, tags, resultText, game.moveLines));
    }
    game.moves.clear();
}
