#include "pgn/game_replay.h"

#include "chess/gives_check.h"
#include "chess/initial_board.h"
#include "chess/legality.h"
#include "chess/make_move.h"
#include "chess/polyglot_key.h"
#include "notation/san_reader.h"
#include "notation/san_writer.h"

void startReplay(Board& board, ReplayGame& game) {
    game.moveCount = 0;
    game.moveLines.clear();
    board = InitialBoard;
    game.signature = GameSignature{};
    game.moves.clear();
    if (game.moves.recording.bookPlies) game.moves.piecesKey = polyglotPiecesKey(board);
}

// Records the ply's key and code for the book; asked for the plies within maxPly only.
static void recordBookPly(const Board& board, const Move& move, GameMoves& moves) {
    moves.plies.push_back(
        {moves.piecesKey ^ polyglotStateKey(board), polyglotMoveCode(board, move)});
    moves.piecesKey ^= polyglotPiecesChange(board, move);
}

void endReplay(Board& board, ReplayGame& game) {
    ExportMoveText& exported = game.moves.exportText;
    // A "+" within maxPly was asked for an evasion already, and is answered the same again.
    if (exported.lastMoveChecks() && isCheckmated(board)) exported.markLastMoveMate();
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
    const bool printed = game.moveCount < maxPly;
    const MoveRecording recording = game.moves.recording;
    // The PGN export spells every move; those past maxPly in a buffer of their own.
    const bool spelled = printed || recording.san;
    char unprinted[SanBufferSize];
    char* text = nullptr;
    int length = 0;
    if (spelled) {
        text = printed ? game.moveLines.reserveText() : unprinted;
        length = writePlayedMoveText(board, move, text,
                                     MoveFacts{checks, reading.sameKindKnown, reading.sameKind});
    }
    if (recording.bookPlies && printed) recordBookPly(board, move, game.moves);
    doMove(board, move, checks);
    if (spelled) {
        // Past maxPly only the export spells the move: a check is written "+", and only a check
        // that ends the game can be mate (every other had an answer, the next move), which
        // endReplay settles, rather than every check asking for an evasion here.
        if (printed) {
            length += writeCheckMark(board, text + length);
        } else if (board.checkStatus() == InCheck) {
            text[length++] = '+';
        }
        if (recording.san) game.moves.exportText.addMove(text, static_cast<std::size_t>(length));
    }
    if (printed) game.moveLines.commitText(text, length);
    ++game.moveCount;
    game.signature.fold(board.hashCode);
    return true;
}
