// Games steered by the input: each byte picks the next move among the legal ones, so every
// position is one that a game can reach. In every position the move list must agree with move
// validation (isLegal accepts a pair of squares exactly when a listed move joins them and does not
// leave the king attacked), the chosen move's SAN must read back through the tokenizer and the
// SAN reader as the same move, and after the move the board must equal its own rebuild.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "chess/board.h"
#include "chess/legality.h"
#include "chess/make_move.h"
#include "chess/movegen.h"
#include "notation/san_reader.h"
#include "notation/san_writer.h"
#include "pgn/tokens.h"

namespace {

void check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz_game: %s\n", what);
    std::abort();
}

bool samePosition(Board a, Board b) {
    a.cachedCheckStatus = b.cachedCheckStatus = CheckNotComputed;
    return std::memcmp(&a, &b, sizeof(Board)) == 0;
}

// Whether the move leaves the mover's own king attacked, found by playing it on a copy.
bool kingAttackedAfter(const Board& board, const Move& m) {
    Board next = board;
    doMove(next, m);
    const ColorType mover = board.sideToMove;
    return next.isAttacked(next.kingSquare[mover], oppositeColor(mover)) != 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Board board;
    for (std::size_t ply = 0; ply < size && ply < 200; ++ply) {
        Move listed[MaxMoves];
        const int count = MoveGenerator(board).generateAllMoves(listed);
        check(count >= 0 && count <= MaxMoves, "move count out of range");

        // Legal moves of the list, and the pairs of squares they join.
        Move legal[MaxMoves];
        int legalCount = 0;
        bool joined[64][64] = {};
        for (int i = 0; i < count; ++i) {
            const Move& m = listed[i];
            check(m.from < 64 && m.to < 64, "a listed move leaves the board");
            const Board before = board;
            const bool accepted = isLegal(board, m.from, m.to) != 0;
            check(samePosition(board, before), "isLegal changed the board");
            check(accepted == !kingAttackedAfter(board, m),
                  "isLegal disagrees with playing the move");
            if (!accepted) continue;
            joined[m.from][m.to] = true;
            legal[legalCount++] = m;
        }
        // No pair of squares is legal without a listed move joining them.
        for (Square from = A8; from <= H1; ++from) {
            if (board.contents[from] == NoPiece ||
                colorOf(board.contents[from]) != board.sideToMove)
                continue;
            for (Square to = A8; to <= H1; ++to)
                if (!joined[from][to])
                    check(isLegal(board, from, to) == 0, "a legal move missing from the list");
        }
        if (legalCount == 0) break;

        const Move m = legal[data[ply] % legalCount];
        char san[SanBufferSize];
        writeSan(board, m, san);
        // The text as the driver would meet it in a file: one SanMove token (a mate sign is a
        // token of its own), then read against the board.
        PgnInput input(san, std::strlen(san));
        char token[TokenBufferSize];
        char rest[TokenBufferSize];
        std::size_t length = 0;
        check(readTokenPastNumbers(input, token, TokenBufferSize, length) == SanMove,
              "a written move is no move token");
        const PgnToken next = readTokenPastNumbers(input, rest, TokenBufferSize, length);
        check(next == EndOfInput || next == MateSign, "a written move is more than one token");
        const Move back = readSan(board, board.sideToMove, token);
        check(back.from == m.from && back.to == m.to &&
                  (m.moveType != Promotion || back.promotion == m.promotion),
              "a written move does not read back");

        doMove(board, m);
        Board rebuilt = board;
        rebuilt.rebuild();
        check(samePosition(board, rebuilt), "the board after a move differs from its rebuild");
        check(board.hashCode == board.computeHashCode(), "the hash code drifted");
    }
    return 0;
}
