// The manual page and the README against the program: every switch and option the help lists,
// and every statistics line, is documented in both.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "program/command_line.h"
#include "program/run_stats.h"
#include "support/stream_text.h"

namespace {

// A file that cannot be opened gives an empty string, so the searches in it fail and the tests
// with them.
std::string sourceFile(const char* name) {
    std::string path = GAMESIFT_SOURCE_DIR;
    path += "/";
    path += name;
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The manual page as its reader sees the words: "\-" is a hyphen, font changes are dropped.
std::string manualPageWords() {
    const std::string source = sourceFile("data/gamesift.1");
    std::string words;
    for (std::size_t i = 0; i < source.size(); ++i) {
        // A backslash that is the last character has nothing to escape and is copied as it stands.
        if (source[i] == '\\' && i + 1 < source.size()) {
            if (source[i + 1] == '-') {
                words += '-';
                ++i;
            } else if (source[i + 1] == 'f' && i + 2 < source.size()) {
                // Together with the loop's own step this passes three characters, the backslash,
                // the f and a one-letter font name: "\fB\-p\fR" comes out as "-p".
                i += 2;
            } else {
                // Other escapes stay in the text: the backslash is copied here and the character
                // after it on the next round.
                words += source[i];
            }
        } else {
            words += source[i];
        }
    }
    return words;
}

// The first word of every help line that starts, after its indent, with "-".
std::vector<std::string> helpOptions() {
    std::vector<std::string> options;
    std::istringstream help(helpText());
    for (std::string line; std::getline(help, line);) {
        const std::size_t start = line.find_first_not_of(' ');
        // Unindented lines and lines that are empty or all blanks are passed over, as are indented
        // lines that do not start with a dash.
        if (start == 0 || start == std::string::npos || line[start] != '-') continue;
        // For a line like "  -p <max ply>" start is 2 and the next blank is at 4, so two
        // characters are taken. Without a further blank the count is huge and substr stops at the
        // line's end.
        options.push_back(line.substr(start, line.find(' ', start) - start));
    }
    return options;
}

// The names of the statistics lines, as the program writes them.
std::vector<std::string> statisticsNames() {
    FILE* stream = std::tmpfile();
    // Fresh statistics are enough, as only the names matter here and not the values.
    writeRunStats(RunStats{}, stream);
    std::istringstream lines(contents(stream));
    std::fclose(stream);
    std::vector<std::string> names;
    for (std::string line; std::getline(lines, line);)
        names.push_back(line.substr(0, line.find(':')));
    return names;
}

// Whether the page sets word in bold at the start of a line, alone or followed by its value.
bool pageShows(const std::string& page, const std::string& word) {
    // The line end or blank after the word keeps it from matching the start of a longer one, as
    // "--min" would in "--min-game". The leading line end ties the match to the start of a line.
    return page.find("\n.B " + word + "\n") != std::string::npos ||
           page.find("\n.BI " + word + " ") != std::string::npos;
}

}  // namespace

TEST(Documentation, TheManualPageHasEveryOptionOfTheHelp) {
    const std::vector<std::string> options = helpOptions();
    // The list is exact and in the order of the help, so a new option must be added here too. It
    // also catches a help text from which no options are read, for which the loop below would
    // check nothing.
    EXPECT_EQ(options, (std::vector<std::string>{"-p",
                                                 "-s",
                                                 "--stats",
                                                 "--no-progress",
                                                 "--quiet",
                                                 "--remember",
                                                 "--no-source",
                                                 "--pgn",
                                                 "--polyglot",
                                                 "--min-game",
                                                 "--min-score",
                                                 "--only-white",
                                                 "--only-black",
                                                 "--uniform",
                                                 "--book-memory",
                                                 "--min-plies",
                                                 "--locations",
                                                 "--help",
                                                 "--version",
                                                 "--min-elo",
                                                 "--time-control",
                                                 "--since",
                                                 "--until",
                                                 "--player",
                                                 "--result",
                                                 "--tag",
                                                 "--eco"}));
    const std::string page = manualPageWords();
    const std::string readme = sourceFile("README.md");
    for (const std::string& option : options) {
        EXPECT_TRUE(pageShows(page, option)) << option;
        // The asterisks on both sides make the whole word match, so "-p" is not found inside a
        // longer option.
        EXPECT_NE(readme.find("**" + option + "**"), std::string::npos) << option;
    }
    // This name is not among the options listed above, so the loop does not cover it.
    EXPECT_NE(page.find("GAMESIFT_THREADS"), std::string::npos);
}

TEST(Documentation, EveryStatisticsLineIsDocumented) {
    const std::vector<std::string> names = statisticsNames();
    // The fixed count stops the test when a line is added or lost, and keeps the loop from passing
    // on an empty list.
    ASSERT_EQ(names.size(), 16u);
    const std::string page = manualPageWords();
    const std::string readme = sourceFile("README.md");
    for (const std::string& name : names) {
        EXPECT_TRUE(pageShows(page, name)) << name;
        // The backquotes enclose the full name, so plain prose that happens to use the same words
        // does not count.
        EXPECT_NE(readme.find("`" + name + "`"), std::string::npos) << name;
    }
}
