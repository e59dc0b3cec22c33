#include "chess/polyglot_key.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "chess/make_move.h"
#include "chess/move.h"
#include "chess_test_util.h"

namespace {

// Plays moves in UCI notation ("e2e4", "e7e8q") from the initial position.
Board boardAfter(const std::string& uciMoves) {
    Board board;
    std::istringstream words(uciMoves);
    for (std::string uci; words >> uci;) {
        const PieceType promotion =
            uci.size() > 4 ? pieceFromLetter(static_cast<char>(uci[4] - 32)) : InvalidPiece;
        doMove(board, createMove(board, sq(uci.substr(0, 2).c_str()), sq(uci.substr(2, 2).c_str()),
                                 promotion));
    }
    return board;
}

// The keys the format's authors give for these positions: the initial one, en passant squares
// that a pawn can take and ones it cannot, castling rights lost by king moves, and a capture.
struct KnownKey {
    std::uint64_t key;
    const char* moves;
};
constexpr KnownKey KnownKeys[] = {
    {0x463b96181691fc9c, ""},
    {0x823c9b50fd114196, "e2e4"},
    {0x0756b94461c50fb0, "e2e4 d7d5"},
    {0x662fafb965db29d4, "e2e4 d7d5 e4e5"},
    {0x22a48b5a8e47ff78, "e2e4 d7d5 e4e5 f7f5"},
    {0x652a607ca3f242c1, "e2e4 d7d5 e4e5 f7f5 e1e2"},
    {0x00fdd303c946bdd9, "e2e4 d7d5 e4e5 f7f5 e1e2 e8f7"},
    {0x3c8123ea7b067637, "a2a4 b7b5 h2h4 b5b4 c2c4"},
    {0x5c3f9b829b279560, "a2a4 b7b5 h2h4 b5b4 c2c4 b4c3 a1a3"},
};

}  // namespace

TEST(PolyglotKey, KnownPositionsHaveTheFormatsKeys) {
    for (const KnownKey& known : KnownKeys) {
        EXPECT_EQ(polyglotKey(boardAfter(known.moves)), known.key) << known.moves;
    }
}

// The pieces' part kept move by move equals the one computed afresh, also for the moves that
// move or take more than one piece: castling on both sides, en passant, a promotion that takes.
TEST(PolyglotKey, ThePiecesChangeOfAMoveKeepsThePiecesKey) {
    const std::string moves =
        "h2h4 g7g5 h4g5 h7h6 g5h6 f8g7 h6g7 e7e5 g7h8q e5e4 f2f4 e4f3 g1f3 b8c6 e2e3 d7d6 f1e2 "
        "c8e6 e1g1 d8d7 d2d3 e8c8";
    Board board;
    std::uint64_t pieces = polyglotPiecesKey(board);
    std::istringstream words(moves);
    for (std::string uci; words >> uci;) {
        const PieceType promotion = uci.size() > 4 ? Queen : InvalidPiece;
        const Move move = createMove(board, sq(uci.substr(0, 2).c_str()),
                                     sq(uci.substr(2, 2).c_str()), promotion);
        pieces ^= polyglotPiecesChange(board, move);
        doMove(board, move);
        EXPECT_EQ(pieces, polyglotPiecesKey(board)) << uci;
    }
}

TEST(PolyglotKey, MoveCodesCountFromA1AndCastleOntoTheRook) {
    struct Case {
        const char* before;  // UCI moves to the position
        const char* uci;     // the move played there
        std::uint16_t code;
    };
    const Case cases[] = {
        {"", "e2e4", 0x031c},
        {"", "g1f3", 0x0195},
        {"g2g3 a7a6 f1g2 a6a5 g1f3 a5a4", "e1g1", 0x0107},
        {"d2d4 d7d5 b1c3 b8c6 c1f4 c8f5 d1d2 d8d7", "e1c1", 0x0100},
        {"e2e4 e7e5 g1f3 g8f6 f1c4 f8c5 b1c3", "e8g8", 0x0f3f},
        {"h2h4 g7g5 h4g5 h7h6 g5h6 f8g7 h6g7 e7e5", "g7h8q", 0x4dbf},
        {"h2h4 g7g5 h4g5 h7h6 g5h6 f8g7 h6g7 e7e5", "g7h8n", 0x1dbf},
    };
    for (const Case& c : cases) {
        Board board = boardAfter(c.before);
        const std::string uci = c.uci;
        const PieceType promotion =
            uci.size() > 4 ? pieceFromLetter(static_cast<char>(uci[4] - 32)) : InvalidPiece;
        const Move move = createMove(board, sq(uci.substr(0, 2).c_str()),
                                     sq(uci.substr(2, 2).c_str()), promotion);
        EXPECT_EQ(polyglotMoveCode(board, move), c.code) << c.uci;
    }
}
