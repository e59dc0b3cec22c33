// Reading the command line: what each word does to the run, the settings and the reports, and
// the decimal value of a word.
#include "program/command_line.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/stream_text.h"

namespace {

// Puts the program's name first, as in main's arguments. The array has no closing null pointer, so
// the reader must go by the count. The tests pass string literals, so pointers to words that the
// result keeps outlive this vector.
CommandLine read(std::vector<const char*> words) {
    words.insert(words.begin(), "gamesift");
    return readCommandLine(static_cast<int>(words.size()), words.data());
}

// Gives failures a readable word instead of the enumerator's number.
std::string actionName(RunAction action) {
    switch (action) {
        case RunAction::ReadGames:
            return "read games";
        case RunAction::PrintHelp:
            return "help";
        case RunAction::PrintVersion:
            return "version";
        case RunAction::UsageError:
            return "usage error";
    }
    // Reached only by a value outside the four enumerators; the function still has to return
    // something then.
    return "?";
}

// What one call of answerCommandLine wrote and returned.
struct Answer {
    // Empty when the command line does not settle the run and the games are still to be read.
    std::optional<int> status;
    std::string out;
    std::string err;
};

Answer answer(const CommandLine& line) {
    FILE* out = std::tmpfile();
    FILE* err = std::tmpfile();
    // The order matters: a braced list is evaluated from left to right, so answerCommandLine has
    // written to both streams before contents looks at them.
    Answer a{answerCommandLine(line, out, err), contents(out), contents(err)};
    std::fclose(out);
    std::fclose(err);
    return a;
}

}  // namespace

TEST(CommandLine, WhatTheWordsAskFor) {
    using Files = std::vector<std::string>;
    // A word taken as a value is not looked at again: in "-p --help games.pgn", -p takes --help,
    // and the run reads games.pgn. A run without a file is a usage error, and so is an option
    // whose value is missing, even when a file was named before it, as in "a.pgn -s".
    const struct {
        std::vector<const char*> words;
        RunAction action;
        Files files;  // for ReadGames
        // In the order of the words. A single-dash switch is listed without its dash, so "-" alone
        // gives an empty string, while a long option keeps its dashes.
        std::vector<std::string> unrecognized;
    } cases[] = {
        {{}, RunAction::UsageError, {}, {}},
        {{"--help"}, RunAction::PrintHelp, {}, {}},
        {{"--version"}, RunAction::PrintVersion, {}, {}},
        // Reading stops at --help and --version: what follows them does not count.
        {{"-x", "--help", "-p"}, RunAction::PrintHelp, {}, {"x"}},
        {{"--version", "--help", "--bogus"}, RunAction::PrintVersion, {}, {}},
        {{"games.pgn", "--help"}, RunAction::PrintHelp, {"games.pgn"}, {}},
        // A value word is taken whatever it looks like.
        {{"-p", "--help", "games.pgn"}, RunAction::ReadGames, {"games.pgn"}, {}},
        {{"--remember", "--version", "games.pgn"}, RunAction::ReadGames, {"games.pgn"}, {}},
        {{"--remember"}, RunAction::UsageError, {}, {}},
        {{"--stats", "-s"}, RunAction::UsageError, {}, {}},
        {{"a.pgn", "-s"}, RunAction::UsageError, {"a.pgn"}, {}},
        // Long options are whole words; single-letter switches count by their letter.
        {{"-h", "-", "--Stats", "--stats=1", "--help2", "---", "f"},
         RunAction::ReadGames,
         {"f"},
         {"h", "", "--Stats", "--stats=1", "--help2", "---"}},
        {{"--word", "5", "f"}, RunAction::ReadGames, {"5", "f"}, {"--word"}},
        // Files stand anywhere, in their order; after "--" every word is a file.
        {{"a", "-p", "9", "b", "--stats", "c"}, RunAction::ReadGames, {"a", "b", "c"}, {}},
        {{"-s", "5", "--", "-p", "--help", "--"}, RunAction::ReadGames, {"-p", "--help", "--"}, {}},
        {{"--"}, RunAction::UsageError, {}, {}},
    };
    for (const auto& c : cases) {
        const CommandLine line = read(c.words);
        std::string words;
        for (const char* word : c.words) words += std::string(word) + " ";
        SCOPED_TRACE(words);
        EXPECT_EQ(actionName(line.action), actionName(c.action));
        // Copied into strings, so that the comparison is by text whatever string type the file
        // names are held in.
        EXPECT_EQ(Files(line.fileNames.begin(), line.fileNames.end()), c.files);
        EXPECT_EQ(line.unrecognized, c.unrecognized);
    }
}

TEST(CommandLine, SettingsFromSwitchesAndOptions) {
    // The defaults are pinned first, so that each value set further down is seen to differ from
    // its default.
    const Settings defaults;
    EXPECT_EQ(defaults.maxPly, 40);
    EXPECT_EQ(defaults.samplePercent, 0);
    EXPECT_FALSE(defaults.stats);
    EXPECT_TRUE(defaults.progress);
    EXPECT_FALSE(defaults.quiet);
    EXPECT_EQ(defaults.rememberedGames, 65535u);

    const CommandLine line = read({"--stats", "-stats", "7", "--no-progress", "-p40", "12",
                                   "--remember", "100", "--quiet", "f"});
    EXPECT_TRUE(line.settings.stats);
    EXPECT_EQ(line.settings.samplePercent, 7) << "-stats is -s";
    EXPECT_FALSE(line.settings.progress);
    EXPECT_TRUE(line.settings.quiet);
    // The 40 glued to -p is not its value; the switch counts by its letter and takes the next
    // word, 12.
    EXPECT_EQ(line.settings.maxPly, 12);
    EXPECT_EQ(line.settings.rememberedGames, 100u);
}

TEST(CommandLine, TheOutputsBesidesTheBookSource) {
    const Settings defaults;
    EXPECT_TRUE(defaults.source);
    // A null name means that no such file was asked for.
    EXPECT_EQ(defaults.polyglotFile, nullptr);
    EXPECT_EQ(defaults.pgnFile, nullptr);
    EXPECT_EQ(defaults.bookRules.minGame, 3);
    EXPECT_EQ(defaults.bookRules.minScore, 0);
    EXPECT_EQ(defaults.bookRules.side, BookSide::Both);
    EXPECT_FALSE(defaults.bookRules.uniform);
    EXPECT_EQ(defaults.bookMemoryMb, 256);

    // A value is the next word whatever it looks like; of the two sides the last counts.
    const CommandLine line = read({"--no-source", "--polyglot", "-b.bin", "--pgn", "k.pgn",
                                   "--min-game", "1", "--min-score", " 55x", "--only-white",
                                   "--only-black", "--uniform", "--book-memory", "8", "f"});
    EXPECT_EQ(line.action, RunAction::ReadGames);
    EXPECT_FALSE(line.settings.source);
    // The leading dash does not make this word a switch, because --polyglot has already claimed
    // it.
    EXPECT_STREQ(line.settings.polyglotFile, "-b.bin");
    EXPECT_STREQ(line.settings.pgnFile, "k.pgn");
    EXPECT_EQ(line.settings.bookRules.minGame, 1);
    // Read from " 55x": the blank is skipped and the number ends at the x.
    EXPECT_EQ(line.settings.bookRules.minScore, 55);
    EXPECT_EQ(line.settings.bookRules.side, BookSide::Black);
    EXPECT_TRUE(line.settings.bookRules.uniform);
    EXPECT_EQ(line.settings.bookMemoryMb, 8);
    // The opposite order gives the opposite side, which shows that the last one wins and not that
    // black outranks white.
    EXPECT_EQ(read({"--only-black", "--only-white", "f"}).settings.bookRules.side, BookSide::White);

    // Without its value word an option is a usage error, as -p is.
    for (const char* option : {"--polyglot", "--pgn", "--min-game", "--min-score", "--book-memory"})
        EXPECT_EQ(read({option}).action, RunAction::UsageError) << option;
}

TEST(CommandLine, RememberedGamesAreACountWhereNothingBelowOneIsALimit) {
    const struct {
        const char* word;
        // Words without a number and numbers below one both give 0. Values outside the range of
        // int are clamped first: 99999999999 becomes INT32_MAX, while -2147483649 becomes
        // INT32_MIN and so ends as 0.
        uint32_t games;
    } cases[] = {
        {"1", 1},   {"65536", 65536},           {"0", 0},      {"-5", 0},
        {"abc", 0}, {"99999999999", INT32_MAX}, {" +20x", 20}, {"-2147483649", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        // The earlier 9 shows that a later --remember replaces the first one: an expected 0 has to
        // be stored, not merely skipped as invalid.
        const CommandLine line = read({"--remember", "9", "--remember", c.word, "f"});
        EXPECT_EQ(line.settings.rememberedGames, c.games);
    }
}

TEST(CommandLine, AnswersWhatTheCommandLineAloneGives) {
    Answer usage = answer(read({"-q", "--what"}));
    // As the exit status of a process, -1 is seen as 255, which is the number the help text lists.
    EXPECT_EQ(usage.status, -1);
    EXPECT_EQ(usage.out, "");
    // The unrecognized switches come first, in the order of the words, and the usage line closes
    // the message.
    EXPECT_EQ(usage.err, "Unrecognized switch : q\nUnrecognized switch : --what\n" +
                             std::string(UsageLine) + "\n");

    Answer help = answer(read({"-x", "--help"}));
    EXPECT_EQ(help.status, 0);
    // Help that was asked for goes to standard output, apart from the complaint about -x, so it
    // can be piped on without it.
    EXPECT_EQ(help.out, std::string(helpText()) + "\n");
    EXPECT_EQ(help.err, "Unrecognized switch : x\n");

    Answer run = answer(read({"--bogus", "f"}));
    // No status, since there is a file to read: an unrecognized switch is reported but does not
    // stop the run.
    EXPECT_EQ(run.status, std::nullopt);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "Unrecognized switch : --bogus\n");
}

// The help names every switch and long option with its default, the exit statuses and the
// environment variable, in lines that fit a terminal.
TEST(CommandLine, HelpTextCoversTheCommandLine) {
    const std::string help = helpText();
    // Searching backwards from position 0 can match only at the very start, so this tests a
    // prefix.
    EXPECT_EQ(help.rfind(std::string(UsageLine) + "\n", 0), 0u);
    // The exit statuses are searched for with blanks around them, so that a digit inside another
    // number, such as the 0 of 40, does not count.
    for (const char* needle :
         {"-p <max ply>", "(default 40)", "-s <sample>", "(default 0", "--stats", "--no-progress",
          "--remember <n>", "(default 65535", "--help", "--version", "Exit status", "  0 ", "  1 ",
          "  255 ", "GAMESIFT_THREADS", "position.bin"}) {
        EXPECT_NE(help.find(needle), std::string::npos) << needle;
    }
    std::size_t start = 0;
    for (std::size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1) {
        // The length excludes the line break, so a line may fill all 80 columns.
        EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
    }
}

TEST(ParseSwitchValue, Table) {
    // White space is skipped, one sign may follow, and digits are read up to the first other
    // character; with no digit there the value is 0. Thus "+-5" gives 0, because the second sign
    // is no digit, and "0x10" gives 0, because reading ends at the x. Values too large or too
    // small stop at the limits of int. The last word is written as two literals because a
    // hexadecimal escape would otherwise take the 5 as one more digit.
    const struct {
        const char* word;
        int value;
    } cases[] = {
        {"40", 40},
        {" \t\n\v\f\r12", 12},
        {"+7", 7},
        {"-3", -3},
        {"12abc", 12},
        {"3.9", 3},
        {"abc", 0},
        {"", 0},
        {"--5", 0},
        {"+-5", 0},
        {"- 5", 0},
        {"0x10", 0},
        {"007", 7},
        {"2147483647", INT32_MAX},
        {"2147483648", INT32_MAX},
        {"99999999999999999999999", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"-2147483649", INT32_MIN},
        {"-99999999999999999999999", INT32_MIN},
        {"\xA0"
         "5",
         0},  // a high byte is no white space
    };
    for (const auto& c : cases) {
        // Names the word on failure, since several rows expect the same value.
        SCOPED_TRACE(c.word);
        EXPECT_EQ(parseSwitchValue(c.word), c.value);
    }
}
