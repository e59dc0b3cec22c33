#include "chess/initial_board.h"

#include <gtest/gtest.h>

#include <cstring>

#include "chess/geometry.h"
#include "chess/legality.h"
#include "chess/make_move.h"
#include "notation/san_reader.h"

// The fields fill the record without padding, so equal bytes are equal fields.
static_assert(sizeof(Board) == sizeof(Board::contents) + 7 * sizeof(int) + sizeof(HashCode) +
                                   sizeof(int) + 16 * sizeof(Bitboard));

static bool sameBoard(const Board& a, const Board& b) {
    return std::memcmp(&a, &b, sizeof(Board)) == 0;
}

// A board that has been through a game: castled, with en passant state and a cached check answer.
static Board playedBoard() {
    Board board;
    for (const char* san : {"e4", "d5", "exd5", "c5", "dxc6", "Qa5", "Nf3", "Qxd2+"}) {
        Move move = readSan(board, board.sideToMove, san);
        EXPECT_TRUE(move.from != InvalidSquare && isLegal(board, move.from, move.to)) << san;
        doMove(board, move);
    }
    EXPECT_EQ(board.checkStatus(), InCheck);
    return board;
}

TEST(InitialBoardTest, CopyingItIsConstructingOrResettingABoard) {
    initMasks();
    initGeometry();
    const Board fresh;
    EXPECT_TRUE(sameBoard(initialBoard(), fresh));

    Board reset = playedBoard();
    reset.reset();
    Board copied = playedBoard();
    copied = initialBoard();
    EXPECT_TRUE(sameBoard(copied, reset));
    EXPECT_TRUE(sameBoard(copied, fresh));
}
