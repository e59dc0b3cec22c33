// The compiled row table against its source, data/eco.tsv.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "chess/board.h"
#include "engine/eco/eco_line.h"
#include "engine/eco/eco_row.h"

namespace {

// Rows come back in file order. A line that fails to parse is reported but still appended, so
// index i keeps matching EcoRows[i]; a file that cannot be opened gives an empty vector, which the
// caller's count check rejects.
std::vector<EcoLine> readData() {
    std::ifstream in(GAMESIFT_SOURCE_DIR "/data/eco.tsv");
    std::vector<EcoLine> lines;
    std::string text, error;
    while (std::getline(in, text)) {
        EcoLine line;
        EXPECT_TRUE(parseEcoLine(text, line, error)) << error << ": " << text;
        lines.push_back(line);
    }
    return lines;
}

class EcoData : public ::testing::Test {};

TEST_F(EcoData, EveryRowReplaysLegallyToItsCompiledKey) {
    const std::vector<EcoLine> lines = readData();
    // Fatal on a mismatch, because the loop below indexes lines up to EcoRowCount.
    ASSERT_EQ(static_cast<int>(lines.size()), EcoRowCount);
    // One row past the counted ones has a null code, which ends loops that walk EcoRows without a
    // count.
    ASSERT_EQ(EcoRows[EcoRowCount].code, nullptr);
    for (int i = 0; i < EcoRowCount; ++i) {
        const EcoLine& line = lines[i];
        Board board;
        std::string badMove;
        ASSERT_TRUE(replayEcoMoves(board, line.moves, badMove))
            << line.code << " " << line.moves << ": " << badMove;
        EXPECT_EQ(board.hashCode, EcoRows[i].key) << line.code << " " << line.moves;
        EXPECT_EQ(line.code, EcoRows[i].code);
        EXPECT_EQ(line.name, EcoRows[i].name);
    }
}

TEST_F(EcoData, EveryCodeFromA00ToE99IsPresentInAscendingOrder) {
    std::set<std::string> codes;
    std::string previous;
    for (int i = 0; i < EcoRowCount; ++i) {
        const std::string code = EcoRows[i].code;
        // Equal neighbours pass, since several rows may share a code.
        EXPECT_GE(code, previous) << "row " << i;
        previous = code;
        codes.insert(code);
        EXPECT_NE(EcoRows[i].name, nullptr) << code;
    }
    // Letters A to E times 00 to 99 make 500 codes, so 500 distinct ones of that form leave no
    // gap.
    EXPECT_EQ(codes.size(), 500u);
    EXPECT_EQ(*codes.begin(), "A00");
    EXPECT_EQ(*codes.rbegin(), "E99");
    EXPECT_LT(EcoRowCount, 1000);
}

TEST(EcoLineParse, RefusesMalformedLines) {
    // In turn: a field too few, one too many, a letter past E, a short code, a lower-case letter,
    // a non-digit.
    const char* bad[] = {"A00\tname",    "A00\tname\te4\textra", "F00\tname\te4",
                         "A0\tname\te4", "a00\tname\te4",        "A0x\tname\te4"};
    for (const char* text : bad) {
        EcoLine line;
        std::string error;
        EXPECT_FALSE(parseEcoLine(text, line, error)) << text;
        EXPECT_FALSE(error.empty());
    }
    EcoLine line;
    std::string error;
    // An empty name is valid as long as both tabs are there.
    ASSERT_TRUE(parseEcoLine("B07\t\te4 d6", line, error));
    EXPECT_EQ(line.name, "");
    EXPECT_EQ(line.moves, "e4 d6");
}

TEST(EcoLineReplay, StopsAtTheFirstIllegalOrUnreadableMove) {
    // Moves must be bare: "1.e4" fails because of its move number, and the second "e4" because it
    // is Black's turn.
    const struct {
        const char* moves;
        const char* bad;
    } cases[] = {{"e4 e5 Ke3", "Ke3"}, {"e4 e4", "e4"}, {"d4 Nf6 Zz9", "Zz9"}, {"1.e4", "1.e4"}};
    for (const auto& c : cases) {
        Board board;
        std::string badMove;
        EXPECT_FALSE(replayEcoMoves(board, c.moves, badMove)) << c.moves;
        EXPECT_EQ(badMove, c.bad);
    }
}

}  // namespace
