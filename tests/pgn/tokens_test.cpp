/*
 * Checks how readTokenPastNumbers splits PGN text into tokens while it skips the move numbers. The
 * table states the expected tokens by hand and is read at several chunk sizes, one byte at a time
 * among them. Generated texts and a corpus file have no written expectation; there, readings in
 * different chunks must agree with each other. The last tests cover what needs a small buffer or
 * several calls on one input: cut tokens, the reported length, where the input stands afterwards,
 * and the end of input.
 */
#include "pgn/tokens.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pgn/pgn_test_support.h"

namespace {

// One row: an input and the tokens it must yield, in order. Skipped move numbers leave no entry,
// so an input of numbers alone expects an empty list.
struct TokenCase {
    const char* name;
    // A std::string with its own length, because some rows hold NUL bytes; taken as a C string,
    // "e4\0d4" would end after e4.
    std::string input;
    std::vector<TokenSeen> expected;
};

// Digits and dots before a move vanish: 12.345e4 yields e4 alone. A plus sign stays in the move,
// whereas a mate sign becomes a token of its own. A comment's text keeps the opening brace but not
// the closing one, and it ends at the first closing brace, so the rest of "{a {b} c}" is read as c
// and a stray brace. A result runs on to white space, which makes 1-0[Event one token.
const TokenCase tokenCases[] = {
    {"move number then move", "12.e4", {{SanMove, "e4"}}},
    {"black's move number", "12...", {}},
    {"digit glued to a move", "1e4", {{SanMove, "e4"}}},
    {"number ended by a blank", "7 Nf3", {{SanMove, "Nf3"}}},
    {"mate sign leaves the move", "Qxf7#", {{SanMove, "Qxf7"}, {MateSign, "#"}}},
    {"promotion with check", "e8=Q+", {{SanMove, "e8=Q+"}}},
    {"annotation marks", "e4!?", {{SanMove, "e4"}, {Unrecognized, "!"}, {Unrecognized, "?"}}},
    {"glyph", "$14", {{Unrecognized, "$"}}},
    {"null move", "e4 -- d5", {{SanMove, "e4"}, {SanMove, "--"}, {SanMove, "d5"}}},
    {"null move glued to a move number", "3.--", {{SanMove, "--"}}},
    {"a lone dash, and a third after a null move",
     "- ---",
     {{Unrecognized, "-"}, {SanMove, "--"}, {Unrecognized, "-"}}},
    // A digit after a dot starts the next token.
    {"long castling glued to a move number", "16.0-0-0", {{SanMove, "0-0-0"}}},
    {"short castling glued to a move number", "4.0-0", {{SanMove, "0-0"}}},
    {"castling after black's move number", "4...0-0+", {{SanMove, "0-0+"}}},
    {"two move numbers", "1.2.", {}},
    {"result glued to a move number", "41.1-0", {{GameResult, "1-0"}}},
    {"digits after a dot", "12.345", {}},
    {"move after digits after a dot", "12.345e4 d5", {{SanMove, "e4"}, {SanMove, "d5"}}},
    {"long castling with digits", "0-0-0+", {{SanMove, "0-0-0+"}}},
    {"short castling with digits", "0-0 e5", {{SanMove, "0-0"}, {SanMove, "e5"}}},
    {"castling with zero and letter o", "0-o", {{SanMove, "0-o"}}},
    {"castling with letters", "O-O", {{SanMove, "O-O"}}},
    {"black wins", "0-1", {{GameResult, "0-1"}}},
    {"white wins", "1-0\n", {{GameResult, "1-0"}}},
    {"draw", "1/2-1/2", {{GameResult, "1/2-1/2"}}},
    {"unfinished", "*", {{GameResult, "*"}}},
    {"result swallows a glued bracket",
     "1-0[Event \"x\"]",
     {{GameResult, "1-0[Event"},
      {Unrecognized, "\""},
      {SanMove, "x"},
      {Unrecognized, "\""},
      {Unrecognized, "]"}}},
    {"zero dash at the end", "0-", {{GameResult, "0-"}}},
    {"braces do not nest", "{a {b} c}", {{Comment, "{a {b}"}, {SanMove, "c"}, {Unrecognized, "}"}}},
    {"comment across lines", "{one\ntwo} d4", {{Comment, "{one\ntwo}"}, {SanMove, "d4"}}},
    {"unterminated comment", "e4 {open", {{SanMove, "e4"}, {Comment, "{open"}}},
    {"en passant suffix",
     "exd6 e.p.",
     {{SanMove, "exd6"}, {SanMove, "e"}, {Unrecognized, "."}, {SanMove, "p"}, {Unrecognized, "."}}},
    {"variation", "(1... c5)", {{Unrecognized, "("}, {SanMove, "c5"}, {Unrecognized, ")"}}},
    {"rest-of-line comment", "; e4", {{Unrecognized, ";"}, {SanMove, "e4"}}},
    {"white space only", " \t\r\n\v\f", {}},
    {"nothing", "", {}},
    {"move at the very end", "Nf3", {{SanMove, "Nf3"}}},
    {"carriage returns", "1.\r\ne4\r\n", {{SanMove, "e4"}}},
    {"high bytes are unrecognized", "\xC3\xA9", {{Unrecognized, "\xC3"}, {Unrecognized, "\xA9"}}},
    {"control-Z is ordinary", "\x1A", {{Unrecognized, "\x1A"}}},
    {"NUL token has empty text",
     std::string("e4\0d4", 5),
     {{SanMove, "e4"}, {Unrecognized, ""}, {SanMove, "d4"}}},
    {"NUL inside a comment ends its text",
     std::string("{a\0b} c", 7),
     {{Comment, "{a"}, {SanMove, "c"}}},
};

}  // namespace

// Chunk sizes at which the input is handed out: every token also meets the end of the buffered
// bytes somewhere inside it.
constexpr std::size_t chunkSizes[] = {0, 1, 2, 3, 5};

// The expected tokens do not depend on the chunk, so a row that fails at some sizes only points to
// the handling of a token split between chunks.
TEST(ReadTokenPastNumbers, Table) {
    for (const TokenCase& c : tokenCases) {
        for (std::size_t chunk : chunkSizes) {
            SCOPED_TRACE(std::string(c.name) + ", chunk " + std::to_string(chunk));
            EXPECT_EQ(tokensOf(c.input, TokenBufferSize, chunk), c.expected);
        }
    }
}

TEST(ReadTokenPastNumbers, EveryByteEndsOrContinuesATokenAsItDoesOneCharacterAtATime) {
    // Each byte value inside and after long and short words, numbers and white space; whole, the
    // text is scanned a group of characters at a time, handed out one byte at a time it is not.
    for (int b = 0; b < 256; ++b) {
        // Built by count and value, so that byte 0 gives a string of length one and not an empty
        // one.
        const std::string byte(1, static_cast<char>(b));
        std::string text;
        for (const char* word : {"Nf3", "Qxe8=Q+", "0-0-0", "12.", "123456789012345678.", "e4"})
            text += std::string(word) + byte + word + std::string(17, ' ') + byte + " ";
        // Twenty characters without a blank, then twenty tabs: both runs are longer than a
        // sixteen-character group, so the byte under test ends a run that one group cannot hold.
        text += "Nbxd7Nbxd7Nbxd7Nbxd7" + byte + std::string(20, '\t') + byte + "x";
        SCOPED_TRACE(b);
        // The reading one byte at a time is the reference here; the table above ties that reading
        // to expectations written by hand.
        EXPECT_EQ(tokensOf(text), tokensOf(text, TokenBufferSize, 1));
    }
}

TEST(ReadTokenPastNumbers, MoveTextsReadAsTheyDoOneCharacterAtATime) {
    // Whole, the usual move and the numbers before it are read from one group of characters, or
    // by scans of the buffer; handed out one byte at a time, by the steps one character at a time.
    std::vector<std::string> texts;
    for (const TokenCase& c : tokenCases) texts.push_back(c.input);
    // Short tokens in every place of a sixteen-character group, near the end of the text too.
    std::string moves;
    // The periods 3, 5, 4 and 2 repeat together only after 60 rounds, so the 40 rounds differ in
    // their spacing. Round 0 adds 16 characters and round 1 adds 13, which makes later tokens
    // start at shifting places in a group.
    for (int i = 0; i < 40; ++i) {
        moves +=
            std::to_string(i + 1) + (i % 3 == 0 ? ". " : ".") + "Nbxd7" + std::string(i % 5, ' ');
        moves += (i % 4 == 0 ? "\r\n" : " ") + std::string(i % 2 == 0 ? "e8=Q+" : "0-0") + " ";
        // Every prefix is kept as a text of its own, so the end of the text also falls at many
        // different places.
        texts.push_back(moves);
    }
    for (const char* glued :
         {"12...e4 ", "7 {c} e4 1-0 x", "3.\t\t\t\t\t\t\t\t\t\t\t\t\t\t\te4 e5",
          "1.e4 e5 2.Nf3 Nc6 3.Bb5 a6 4.Ba4 Nf6 5.O-O Be7 6.Re1 b5 1/2-1/2",
          "1.2.3.Nf3 e5 12.345e4 d5 4.0-0 Nc6 5...1-0 e4 6.1/2-1/2 d4 7.3-e4 8.2/e4 e5 e6 e7 e8",
          "1.123456789012345678.e4 abcdefghijklmnopqrstuvwxyz e5"})
        texts.push_back(glued);
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        // The byte stands after a move, between a number and its move, and between a move and the
        // next number. An opening brace, for one, turns the rest of the text into a single
        // comment.
        texts.push_back("1.e4" + byte + "e5 2." + byte + "Nf3 Nc6" + byte +
                        "3.Bb5 a6 4.Ba4 Nf6 5.O-O");
    }
    for (const std::string& text : texts) {
        for (int capacity : {TokenBufferSize, 17, 16, 3}) {
            // Computed anew for each capacity, since the capacity decides where a token is cut:
            // with 3, Nbxd7 is reported as Nb.
            const auto expected = tokensOf(text, capacity, 1);
            for (std::size_t chunk : {std::size_t{0}, std::size_t{7}}) {
                SCOPED_TRACE(text.substr(0, 40) + ", capacity " + std::to_string(capacity) +
                             ", chunk " + std::to_string(chunk));
                EXPECT_EQ(tokensOf(text, capacity, chunk), expected);
            }
        }
    }
}

TEST(ReadTokenPastNumbers, CorpusReadsTheSameInAnyChunks) {
    std::ifstream in(std::string(GAMESIFT_CORPUS_DIR) + "/annotated.pgn", std::ios::binary);
    if (!in) GTEST_SKIP() << "corpus not present";
    // The extra parentheses around the first argument keep this from being parsed as the
    // declaration of a function.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<TokenSeen> whole = tokensOf(text);
    // Without a lower bound, an empty or truncated corpus would let the comparisons below pass
    // while proving little.
    EXPECT_GT(whole.size(), 100000u);
    EXPECT_TRUE(tokensOf(text, TokenBufferSize, 1) == whole);
    // Tokens cut to a small buffer, too.
    const std::vector<TokenSeen> cut = tokensOf(text, 64);
    // 4099 is 3 more than a multiple of 16, so the chunk ends move through the places of a
    // sixteen-character group instead of meeting the same one each time.
    EXPECT_TRUE(tokensOf(text, 64, 4099) == cut);
}

TEST(ReadTokenPastNumbers, LongTokensAreCutToTheBufferAndReadToTheirEnd) {
    // The first word has 3001 characters. It must not be shorter than TokenBufferSize - 1, or the
    // substr below would take in the blank and e5 as well.
    const std::string longWord = "N" + std::string(3000, 'b') + " e5";
    // The capacity includes the terminator, so 4 leaves Nbx of Nbxd7. The rest of the token is
    // read and dropped, which is why e5 follows intact. The kind comes from the whole token: 0-0-0
    // cut to "0" is still a move.
    const struct {
        std::string input;
        int capacity;
        std::vector<TokenSeen> expected;
    } cases[] = {
        {"Nbxd7 e5", 4, {{SanMove, "Nbx"}, {SanMove, "e5"}}},
        {"{abcdef} 1-0 x", 3, {{Comment, "{a"}, {GameResult, "1-"}, {SanMove, "x"}}},
        {"0-0-0 e4", 2, {{SanMove, "0"}, {SanMove, "e"}}},
        {"12. e4", 1, {{SanMove, ""}}},  // room for the terminator only
        {longWord,
         TokenBufferSize,
         {{SanMove, longWord.substr(0, TokenBufferSize - 1)}, {SanMove, "e5"}}},
    };
    for (const auto& c : cases) {
        for (std::size_t chunk : chunkSizes) {
            SCOPED_TRACE(c.input.substr(0, 20) + ", chunk " + std::to_string(chunk));
            EXPECT_EQ(tokensOf(c.input, c.capacity, chunk), c.expected);
        }
    }
}

TEST(ReadTokenPastNumbers, ResultConsumesTheWhiteSpaceThatEndsIt) {
    PgnInput input("1-0 [", 5);
    char text[16];
    std::size_t length = 0;
    EXPECT_EQ(readTokenPastNumbers(input, text, sizeof text, length), GameResult);
    // The length counts neither the terminator nor the blank that was consumed.
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(input.peek(), '[');
}

TEST(ReadTokenPastNumbers, EndOfInputRepeatsAndLeavesTheBufferAlone) {
    // The trailing number has no move after it, so the second call skips it and meets the end of
    // the input.
    PgnInput input("e4 12. ", 7);
    char text[8];
    std::size_t length = 99;
    EXPECT_EQ(readTokenPastNumbers(input, text, sizeof text, length), SanMove);
    // A marker that an end-of-input call must not overwrite, not even with an empty string.
    std::strcpy(text, "keep");
    EXPECT_EQ(readTokenPastNumbers(input, text, sizeof text, length), EndOfInput);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(readTokenPastNumbers(input, text, sizeof text, length), EndOfInput);
    EXPECT_STREQ(text, "keep");
    EXPECT_EQ(readTokenPastNumbers(input, nullptr, 0, length), EndOfInput);
}

TEST(ReadTokenPastNumbers, ZeroCapacityWritesNothing) {
    PgnInput input("1. e4", 5);
    // A value no call here would report, so the 0 below must have been written by the call.
    std::size_t length = 99;
    EXPECT_EQ(readTokenPastNumbers(input, nullptr, 0, length), SanMove);
    EXPECT_EQ(length, 0u);
    // The move was consumed although none of it could be stored; otherwise it would come back
    // here.
    EXPECT_EQ(readTokenPastNumbers(input, nullptr, 0, length), EndOfInput);
}
