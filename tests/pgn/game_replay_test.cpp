#include "pgn/game_replay.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

// The replay keeps the check answer its move texts give for the next position: checks by bishops,
// a pawn, a knight and a queen, and a mate, some inside the printed plies and some after.
TEST(GameReplay, TheCheckAnswerKeptAfterEachMoveIsTheBoardsOwn) {
    const char* games[] = {
        "e4 e5 Nf3 Nc6 Bc4 Bc5 c3 Nf6 d4 exd4 cxd4 Bb4+ Bd2 Bxd2+ Nbxd2 d5 exd5 Nxd5 Qb3 Nce7",
        "e4 e5 Bc4 Nc6 Qh5 Nf6 Qxf7#",
        "e4 f5 exf5 Kf7 Nf3 Kf6 Be2 Nc6 O-O e6 fxe6+ Kxe6 Re1 Kf7 Bc4+ d5 Bxd5+ Qxd5 Ng5+ Kg6",
    };
    for (int maxPly : {0, 5, 40}) {
        for (const char* game : games) {
            Board board;
            ReplayGame replay;
            startReplay(board, replay);
            std::istringstream words(game);
            std::string san;
            int ply = 0;
            while (words >> san) {
                ASSERT_TRUE(playMove(board, maxPly, replay, san.c_str())) << san;
                ++ply;
                Board fresh = board;
                fresh.cachedCheckStatus = CheckNotComputed;
                const CheckStatus expected = fresh.checkStatus();
                if (board.cachedCheckStatus != CheckNotComputed) {
                    EXPECT_EQ(board.cachedCheckStatus, expected) << game << " ply " << ply;
                }
                // Within the printed plies the answer is always kept.
                if (ply <= maxPly) {
                    EXPECT_NE(board.cachedCheckStatus, CheckNotComputed) << ply;
                }
            }
        }
    }
}
