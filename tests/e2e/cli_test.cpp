// The command line and the messages of the built program, both streams and the exit status.
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "e2e/run_program.h"
#include "program/command_line.h"

namespace {

// Ends with its line break, so the tests can compare it with the whole of standard error, not just
// search for it.
const std::string Usage = "Usage: gamesift -s <sample> -p <max ply> pgn_file\n";

std::string samplePath() {
    // Appended rather than joined with +, which GCC 12's link-time checks misread as an overflow.
    std::string sample = GAMESIFT_SOURCE_DIR;
    // The path starts at the source directory fixed when the test is built, so it holds whatever
    // directory the program runs in.
    sample += "/data/sample.pgn";
    return sample;
}

// A temporary directory with a few input files, removed afterwards.
class GamesiftCli : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = makeTempDirectory();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test builds paths
        // from an empty dir_.
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override { removeTree(dir_); }

    // Passing dir_ as the third argument is what lets the tests name an input simply as games.pgn
    // after writing it to dir_ + "/games.pgn".
    ProgramRun run(const std::vector<std::string>& arguments) {
        return runProgram(GAMESIFT_BINARY, arguments, dir_);
    }

    std::string dir_;
};

}  // namespace

TEST_F(GamesiftCli, NoArgumentsPrintsTheUsageLine) {
    ProgramRun r = run({});
    EXPECT_EQ(r.err, Usage);
    EXPECT_EQ(r.out, "");
    // The driver answers -1 for a run without arguments, and an exit status keeps only the low
    // eight bits, which makes it 255.
    EXPECT_EQ(r.status, 255);
}

TEST_F(GamesiftCli, UnknownSwitchConsumesOnlyItsOwnWord) {
    ProgramRun r = run({"-x", "5", "file"});
    // Since -x takes no value, 5 is left over as a file name. The second missing name is reported
    // as well, so the first does not end the run.
    EXPECT_EQ(r.err, "Unrecognized switch : x\nfile not found: 5\nfile not found: file\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 255);
}

TEST_F(GamesiftCli, BareDashHasNoLetter) {
    ProgramRun r = run({"-", "missing.pgn"});
    // The message keeps its blank after the colon although no letter follows it.
    EXPECT_EQ(r.err, "Unrecognized switch : \nfile not found: missing.pgn\n");
    EXPECT_EQ(r.status, 255);
}

TEST_F(GamesiftCli, HelpAndVersionGoToStandardOutput) {
    ProgramRun help = run({"--help"});
    EXPECT_EQ(help.out, std::string(helpText()) + "\n");
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.status, 0);

    // The version is the one of the project() line.
    ProgramRun version = run({"-p", "10", "--version", "no such file"});
    // Adjacent string literals are joined by the compiler, so GAMESIFT_PROJECT_VERSION has to be
    // defined with its quotes. The missing file after --version must bring no message.
    EXPECT_EQ(version.out, "gamesift " GAMESIFT_PROJECT_VERSION "\n");
    EXPECT_EQ(version.err, "");
    EXPECT_EQ(version.status, 0);
}

TEST_F(GamesiftCli, UnknownLongOptionIsReportedWhole) {
    ProgramRun r = run({"--word", "-h", "missing.pgn"});
    // A word with two dashes is reported with them, a short switch by its letter alone. -h is
    // therefore no short form of --help.
    EXPECT_EQ(r.err,
              "Unrecognized switch : --word\nUnrecognized switch : h\n"
              "file not found: missing.pgn\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 255);
}

TEST_F(GamesiftCli, LongOptionsLeaveTheOutputAlone) {
    const std::string sample = samplePath();
    ProgramRun plain = run({sample});
    // If --remember did not take 65535 as its value, the number would be read as a file name and
    // standard error would differ from the plain run.
    ProgramRun withOptions = run({"--no-progress", "--remember", "65535", sample});
    EXPECT_EQ(withOptions.out, plain.out);
    EXPECT_EQ(withOptions.err, plain.err);
    EXPECT_EQ(withOptions.status, 0);
    EXPECT_EQ(run({"--remember"}).err, Usage);
}

TEST_F(GamesiftCli, FilesThatCannotBeRead) {
    // The file has to exist for the last case, where the path goes on through it as if it were a
    // directory.
    writeFile(dir_ + "/games.pgn", "");
    const std::string cases[] = {
        "missing.pgn",          // does not exist
        dir_,                   // a directory opens but is no file
        dir_ + "/games.pgn/x",  // a path through a file
    };
    for (const std::string& name : cases) {
        SCOPED_TRACE(name);
        ProgramRun r = run({name});
        EXPECT_EQ(r.err, "file not found: " + name + "\n");
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.status, 255);
    }
}

TEST_F(GamesiftCli, NoFileNamePrintsTheUsageLine) {
    // A -p at the very end, with no value after it, brings no message of its own, only the usage
    // line.
    const std::vector<std::string> cases[] = {
        {"-p"},
        {"-s", "10", "-p"},
        {"-p", "10"},
        {"-p", "10", "-s", "3"},
    };
    for (const std::vector<std::string>& arguments : cases) {
        // The word counts are 1, 3, 2 and 4, so the count alone tells which case failed. Keep them
        // distinct when adding one.
        SCOPED_TRACE(arguments.size());
        ProgramRun r = run(arguments);
        EXPECT_EQ(r.err, Usage);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.status, 255);
    }
}

TEST_F(GamesiftCli, UnknownSwitchesAloneEndWithTheUsageLine) {
    ProgramRun r = run({"-q"});
    EXPECT_EQ(r.err, "Unrecognized switch : q\n" + Usage);
    EXPECT_EQ(r.status, 255);
}

TEST_F(GamesiftCli, SwitchValuesAreConsumedWhateverTheyLookLike) {
    writeFile(dir_ + "/games.pgn", "");
    // -p takes -x, -s takes abc and -ply takes 7, which leaves games.pgn as the only file name. If
    // -x or 7 were not consumed, standard error would hold a message about it. The input is empty,
    // so nothing else can be reported.
    ProgramRun r = run({"-p", "-x", "-s", "abc", "-ply", "7", "games.pgn"});
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST_F(GamesiftCli, UnrecognizedTextIsReportedPerCharacter) {
    // The length is given because the text holds a NUL, where a plain C string would end: 12 bytes
    // for the tag line, 15 for the move line with its NUL and line end, and 3 for the result make
    // 30. Change the number along with the text.
    writeFile(dir_ + "/games.pgn", std::string("[Event \"A\"]\n1. e4 ! e5 \0 ;\n1-0", 30));
    ProgramRun r = run({"games.pgn"});
    // The middle message stands for the NUL, which adds no visible text after the blank.
    EXPECT_EQ(r.err, "Unrecognized text: !\nUnrecognized text: \nUnrecognized text: ;\n");
    EXPECT_EQ(r.status, 0);
}

TEST_F(GamesiftCli, ReadErrorEndsWithStatusOne) {
    // Reading a process's memory from address 0 fails with EIO.
    if (access("/proc/self/mem", R_OK) != 0) GTEST_SKIP() << "no /proc here";
    ProgramRun r = run({"/proc/self/mem"});
    EXPECT_EQ(r.err, "read error: Input/output error\n");
    EXPECT_EQ(r.status, 1);
}

TEST_F(GamesiftCli, SampleGamesAreReadToTheEnd) {
    ProgramRun r = run({samplePath()});
    EXPECT_EQ(r.status, 0);
    // The annotation glyph of the third game is reported; its variation is skipped.
    EXPECT_EQ(r.err, "Unrecognized text: $\n");
}

TEST_F(GamesiftCli, MalformedFilesEndCleanly) {
    std::string randomBytes(256 * 1024, '\0');
    // A fixed start value gives the same bytes on each run, so a failure can be repeated.
    unsigned state = 12345;
    for (char& c : randomBytes) {
        state = state * 1103515245u + 12345u;
        // The cast keeps bits 23 to 30 of the state. The low bits of such a generator repeat after
        // a short period, so they are shifted out.
        c = static_cast<char>(state >> 23);
    }
    // With no blank or line end after the N, the 10,485,760 letters form one token that runs to
    // the end of the file.
    const std::string longToken = "[Event \"A\"]\n1. N" + std::string(10 * 1024 * 1024, 'b');
    const struct {
        const char* name;
        std::string content;
    } cases[] = {
        {"empty", ""},
        {"random bytes", randomBytes},
        {"ten-megabyte token", longToken},
        {"unterminated comment", "[Event \"A\"]\n1. e4 {no end"},
        {"unterminated tag value", "[Event \"A\"]\n[Site \"no end"},
        {"no final line end", "[Event \"A\"]\n1. e4 e5 1-0"},
        {"only a bracket", "["},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(dir_ + "/bad.pgn", c.content);
        ProgramRun r = run({"bad.pgn"});
        // Only the status is compared, because broken input may rightly bring messages on standard
        // error.
        EXPECT_EQ(r.status, 0);
    }
}
