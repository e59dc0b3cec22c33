#include "pgn/game_replay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>

#include "chess/polyglot_key.h"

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

// Asked for, the replay records each of the first maxPly plies' Polyglot key (of the position the
// move is played in) and move code, and the SAN of every move, past maxPly too; castling on both
// sides, en passant, a promotion that takes a rook in its corner.
TEST(GameReplay, RecordsTheBookPliesAndEveryMovesSan) {
    const std::string moves =
        "h4 g5 hxg5 h6 gxh6 Bg7 hxg7 e5 gxh8=Q e4 f4 exf3 Nxf3 Nc6 e3 d6 Be2 Be6 O-O Qd7 d3 O-O-O";
    for (const int maxPly : {0, 9, 40}) {
        Board board;
        ReplayGame replay;
        replay.moves.recording = MoveRecording{true, true};
        startReplay(board, replay);
        Board before;
        ReplayGame plain;
        startReplay(before, plain);
        std::istringstream words(moves);
        ExportMoveText expectedText;
        std::size_t ply = 0;
        for (std::string san; words >> san; ++ply) {
            const std::uint64_t key = polyglotKey(before);
            ASSERT_TRUE(playMove(board, maxPly, replay, san.c_str())) << san;
            ASSERT_TRUE(playMove(before, 0, plain, san.c_str())) << san;
            expectedText.addMove(san.data(), san.size());
            if (static_cast<int>(ply) < maxPly) {
                ASSERT_EQ(replay.moves.plies.size(), ply + 1);
                EXPECT_EQ(replay.moves.plies[ply].key, key) << san;
            }
        }
        EXPECT_EQ(replay.moves.plies.size(), static_cast<std::size_t>(std::min(maxPly, 22)));
        EXPECT_EQ(replay.moves.exportText.text(), expectedText.text());
        if (maxPly == 40) {
            EXPECT_EQ(replay.moves.plies[8].move, 0x4dbf) << "g7h8q";
            EXPECT_EQ(replay.moves.plies[18].move, 0x0107) << "e1h1";
            EXPECT_EQ(replay.moves.plies[21].move, 0x0f38) << "e8a8";
        }
        // The next game starts with nothing recorded.
        startReplay(board, replay);
        EXPECT_TRUE(replay.moves.plies.empty());
        EXPECT_TRUE(replay.moves.exportText.text().empty());
    }
}

// Past maxPly the export's check marks: a check with an answer is "+", a mate "#" once the game's
// end shows it, also when the move after the mate cannot be played; within maxPly the same.
TEST(GameReplay, TheExportTellsACheckFromAMateAtTheGamesEnd) {
    const struct {
        const char* moves;
        const char* exported;
    } cases[] = {
        {"f3 e5 g4 Qh4", "1. f3 e5 2. g4 Qh4#"},
        {"f3 e5 g4 Qh4 Kf2", "1. f3 e5 2. g4 Qh4#"},
        {"e4 f5 Qh5 g6", "1. e4 f5 2. Qh5+ g6"},
        {"e4 f5 Qh5", "1. e4 f5 2. Qh5+"},
        {"e4 e5 Bc4 Nc6 Qh5 Nf6 Qxf7", "1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 4. Qxf7#"},
    };
    for (const int maxPly : {0, 3, 40}) {
        for (const auto& c : cases) {
            Board board;
            ReplayGame replay;
            replay.moves.recording = MoveRecording{false, true};
            startReplay(board, replay);
            std::istringstream words(c.moves);
            for (std::string san; words >> san;) {
                // The move after a mate is no legal move, and changes nothing.
                if (!playMove(board, maxPly, replay, san.c_str())) break;
            }
            endReplay(board, replay);
            EXPECT_EQ(replay.moves.exportText.text(), c.exported) << c.moves << " -p " << maxPly;
        }
    }
}
