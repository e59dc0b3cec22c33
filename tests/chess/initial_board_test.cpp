#include "chess/initial_board.h"

#include <gtest/gtest.h>

#include <cstring>

#include "chess/legality.h"
#include "chess/make_move.h"
#include "notation/san_reader.h"

// The fields fill the record without padding, so equal bytes are equal fields.
static_assert(sizeof(Board) == sizeof(Board::contents) + sizeof(Board::pieces) +
                                   sizeof(Board::occupied) + sizeof(Occupancy) + sizeof(HashCode) +
                                   sizeof(Board::kingSquare) + sizeof(Board::enPassantSquare) +
                                   sizeof(Board::castleStatus) + sizeof(ColorType) +
                                   sizeof(CheckStatus));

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
    const Board fresh;
    EXPECT_TRUE(sameBoard(InitialBoard, fresh));

    Board reset = playedBoard();
    reset.reset();
    Board copied = playedBoard();
    copied = InitialBoard;
    EXPECT_TRUE(sameBoard(copied, reset));
    EXPECT_TRUE(sameBoard(copied, fresh));
}

// The position the compiler built is the one rebuilt from its squares at run time.
TEST(InitialBoardTest, EqualsTheInitialPositionRebuilt) {
    Board rebuilt = InitialBoard;
    rebuilt.rebuild();
    EXPECT_TRUE(sameBoard(rebuilt, InitialBoard));
    EXPECT_EQ(InitialBoard.contents[E1], WhiteKing);
    EXPECT_EQ(InitialBoard.contents[D8], BlackQueen);
    EXPECT_EQ(InitialBoard.kingSquare[Black], E8);
}
