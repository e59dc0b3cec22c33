/*
 * Sends game text through the SAN reader, the writer and the reader again, and wants the second
 * reading to equal the first. The walk keeps one board per game and plays each move on it after
 * the check, so every text is read in the position it was written for. It returns counts, which
 * lets one test demand exact totals from a short text held in the code, while the other demands
 * only that a corpus file, if present, gives some moves and no mismatch.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "chess/legality.h"
#include "chess/make_move.h"
#include "notation/san_reader.h"
#include "notation/san_test_support.h"
#include "notation/san_writer.h"

// Counts of one walk over a game file.
struct RoundTripCounts {
    long games = 0;
    // Moves written and read back, the mismatched ones included.
    long moves = 0;
    // Games given up at a token that gave no legal move. Giving up clears `playing`, so a game
    // adds at most one.
    long unreadable = 0;
    long mismatches = 0;
};

static bool isResult(const std::string& token) {
    return token == "1-0" || token == "0-1" || token == "1/2-1/2" || token == "*";
}

// A move number such as "12." or "12..." in front of a move, or standing alone.
static size_t moveNumberLength(const std::string& token) {
    size_t i = 0;
    while (i < token.size() && token[i] >= '0' && token[i] <= '9') ++i;
    // Digits count as a move number only with a dot after them: "12.Nf3" gives 3 and "12..." gives
    // 5, but "1-0" gives 0, which keeps results whole for isResult.
    if (i == 0 || i == token.size() || token[i] != '.') return 0;
    while (i < token.size() && token[i] == '.') ++i;
    return i;
}

// Replays the move text of every game and checks that each move's text reads back as the move.
// The walk is deliberately small: tags, comments, variations, move numbers, NAGs and results are
// stripped; a game stops at the first token that does not give a legal move.
static RoundTripCounts walkGames(std::istream& in) {
    RoundTripCounts counts;
    Board board;
    bool playing = false;
    int variationDepth = 0;
    // Declared outside the line loop, like the variation depth, because comments and variations
    // may run over several lines.
    bool inComment = false;
    std::string line;
    while (std::getline(in, line)) {
        if (!inComment && variationDepth == 0 && !line.empty() && line[0] == '[') {
            // Only the first tag line after a finished or abandoned game starts a new one; the
            // other lines of the same section find `playing` set and leave board and count alone.
            if (!playing) {
                board.reset();
                playing = true;
                ++counts.games;
            }
            continue;
        }
        std::string token;
        // Ends the token gathered so far. The token is emptied before any of the early returns, so
        // none of them can leave old text in front of the next token. "3.Bb5" goes on as "Bb5",
        // while "2." alone becomes empty and is dropped.
        auto takeToken = [&]() {
            if (token.empty()) return;
            std::string text = token;
            token.clear();
            text.erase(0, moveNumberLength(text));
            if (text.empty() || text[0] == '$' || !playing) return;
            if (isResult(text)) {
                playing = false;
                return;
            }
            const Move move = readSan(board, board.sideToMove, text.c_str());
            if (move.from == InvalidSquare || !isLegal(board, move.from, move.to)) {
                ++counts.unreadable;
                playing = false;
                return;
            }
            char san[SanBufferSize];
            writeSan(board, move, san);
            // Must come before doMove: the written text has meaning only in the position the move
            // starts from.
            const Move again = readSan(board, board.sideToMove, san);
            ++counts.moves;
            if (again != move) {
                // Only the first ten mismatches are described, the rest just counted. The game
                // goes on with the first reading.
                if (++counts.mismatches <= 10)
                    ADD_FAILURE() << "\"" << text << "\" written \"" << san
                                  << "\": " << describe(move) << " read back as "
                                  << describe(again);
            }
            doMove(board, move);
        };
        for (char c : line) {
            if (inComment) {
                // The first "}" closes a comment. Until then brackets are plain text, so a ")" in
                // a comment does not change the variation depth.
                if (c == '}') inComment = false;
                continue;
            }
            if (c == '{') {
                takeToken();
                inComment = true;
            } else if (c == ';') {
                break;
            } else if (c == '(') {
                takeToken();
                ++variationDepth;
            } else if (c == ')') {
                token.clear();
                if (variationDepth > 0) --variationDepth;
            } else if (variationDepth > 0) {
                // Drops the text of a variation. The tests for braces, brackets and ";" stand
                // above this one, so nesting is still followed inside it.
                continue;
            } else if (c == ' ' || c == '\t' || c == '\r') {
                takeToken();
            } else {
                token += c;
            }
        }
        // getline has removed the line end, so the last token of a line, or the one before a ";",
        // is taken here.
        if (variationDepth == 0) takeToken();
        token.clear();
    }
    return counts;
}

TEST(SanRoundTrip, WalkHandlesTheFormsOfAGameFile) {
    std::istringstream games(
        "[Event \"a\"]\n[Result \"1-0\"]\n\n"
        "1.e4 {a comment} e5 2. Nf3 (2. f4 exf4) Nc6 $1 3.Bb5 a6 ; to the end\n"
        "4.Ba4 Nf6 5.O-O Be7 6.Re1 b5 7.Bb3 d6 8.c3 O-O 1-0\n\n"
        "[Event \"b\"]\n\n1.d4 d5 2.c4 dxc4 3.e4 b5 4.a4 c6 5.axb5 cxb5 6.Qf3 *\n");
    const RoundTripCounts counts = walkGames(games);
    EXPECT_EQ(counts.games, 2);
    // Eight full moves in the first game, and five and a half in the second; the two moves in the
    // variation add nothing.
    EXPECT_EQ(counts.moves, 16 + 11);
    EXPECT_EQ(counts.unreadable, 0);
    EXPECT_EQ(counts.mismatches, 0);
}

TEST(SanRoundTrip, EveryMoveOfTheMastersCollection) {
    const std::string path = std::string(GAMESIFT_CORPUS_DIR) + "/masters.pgn";
    std::ifstream in(path);
    if (!in) GTEST_SKIP() << path << " is absent";
    const RoundTripCounts counts = walkGames(in);
    std::printf(
        "round trip: %ld games, %ld moves checked, %ld games stopped at an unreadable move\n",
        counts.games, counts.moves, counts.unreadable);
    // Keeps a file without any readable move from passing merely because nothing mismatched.
    // Stopped games are printed but do not fail the test.
    EXPECT_GT(counts.moves, 0);
    EXPECT_EQ(counts.mismatches, 0);
}
