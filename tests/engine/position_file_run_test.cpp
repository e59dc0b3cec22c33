// Runs a copy of the gamesift binary in a scratch directory and watches where "position.bin" lands,
// what it holds, and what a damaged or unusable file does to the run.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/scratch.h"

namespace {

constexpr size_t PositionFileSize = 524300;

const char* const Games =
    "[Event \"Test\"]\n[White \"A\"]\n[Black \"B\"]\n[Result \"1/2-1/2\"]\n\n"
    "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 6. Re1 b5 7. Bb3 d6\n"
    "8. c3 O-O 9. h3 Nb8 10. d4 Nbd7 11. Nbd2 Bb7 12. Bc2 Re8 13. Nf1 Bf8\n"
    "14. Ng3 g6 15. a4 c5 16. d5 c4 1/2-1/2\n";

// What one run gave.
struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

// The program lives in bin/ and runs with work/ as its current directory.
class BinaryRun : public ::testing::Test {
  protected:
    // The program is copied because it writes beside itself: in bin/ its files stay inside the
    // scratch directory. A failed ASSERT here keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        std::filesystem::create_directory(dir.path() / "bin");
        std::filesystem::create_directory(dir.path() / "work");
        ASSERT_TRUE(std::filesystem::copy_file(GAMESIFT_BINARY, binary()));
        // Adds read, write and execute for the owner and keeps the other copied bits; without
        // execute, the execv in run would fail.
        std::filesystem::permissions(binary(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add);
        writeWholeFile(work("games.pgn"), Games);
    }

    std::string binary() const { return dir.file("bin/gamesift"); }
    std::string positionFile() const { return dir.file("bin/position.bin"); }
    std::string work(const char* name) const { return (dir.path() / "work" / name).string(); }

    // Forks, points the child's stdout and stderr at files, executes the program and waits for it
    // to end before reading them. Files, unlike pipes, cannot fill up and stall the child. The
    // child has already changed to work/ when execv resolves the program, so a relative path would
    // be looked up there.
    RunResult run(const std::string& program, std::vector<std::string> args = {"games.pgn"}) {
        const std::string outName = dir.file("out.txt");
        const std::string errName = dir.file("err.txt");
        const std::string workDir = (dir.path() / "work").string();
        std::fflush(nullptr);
        pid_t child = ::fork();
        if (child == 0) {
            int out = ::open(outName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int err = ::open(errName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            // _exit leaves without running the exit handlers inherited from the test program.
            // Status 120 marks a failed set-up and 121 below a failed execv.
            if (out < 0 || err < 0 || ::chdir(workDir.c_str()) != 0) {
                ::_exit(120);
            }
            ::dup2(out, 1);
            ::dup2(err, 2);
            // argv[0] is the path as the caller gave it, so a program started through a link sees
            // the link's path. The pointers refer to strings that stay alive until execv.
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (std::string& arg : args) {
                argv.push_back(arg.data());
            }
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(121);
        }
        RunResult result;
        int status = 0;
        // Only a normal exit sets the status. After a failed fork or a death by signal it stays
        // -1, which no real exit status (0 to 255) can equal.
        if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) {
            result.status = WEXITSTATUS(status);
        }
        result.out = readWholeFile(outName);
        result.err = readWholeFile(errName);
        return result;
    }

    ScratchDir dir;
};

// Fresh means the full size, 8 in the first byte and zeros after it. The size is compared first,
// so content[0] is not read from an empty string.
bool isFreshPositionFile(const std::string& content) {
    return content.size() == PositionFileSize && content[0] == 8 &&
           content.find_first_not_of('\0', 1) == std::string::npos;
}

TEST_F(BinaryRun, CreatesThePositionFileBesideTheProgramSilently) {
    RunResult first = run(binary());
    EXPECT_TRUE(isFreshPositionFile(readWholeFile(positionFile())));
    EXPECT_FALSE(std::filesystem::exists(work("position.bin")));
    EXPECT_EQ(first.err.find("Warning"), std::string::npos) << first.err;

    // One changed byte makes the file differ from a fresh one, so a second run that created it
    // anew would be noticed.
    std::string learned = readWholeFile(positionFile());
    learned[4242] = 1;
    writeWholeFile(positionFile(), learned);
    RunResult second = run(binary());
    EXPECT_EQ(readWholeFile(positionFile()), learned);
    EXPECT_EQ(second.status, first.status);
    EXPECT_EQ(second.out, first.out);
    EXPECT_EQ(second.err, first.err);
}

TEST_F(BinaryRun, ThroughASymbolicLinkTheFileLandsBesideTheRealProgram) {
    std::filesystem::create_directory(dir.path() / "links");
    const std::string link = dir.file("links/gs");
    std::filesystem::create_symlink(binary(), link);
    run(link);
    EXPECT_TRUE(isFreshPositionFile(readWholeFile(positionFile())));
    EXPECT_FALSE(std::filesystem::exists(dir.file("links/position.bin")));
    EXPECT_FALSE(std::filesystem::exists(work("position.bin")));
}

// A damaged or unusable file costs a warning and nothing else: same status, same output.
TEST_F(BinaryRun, AnUnusableFileGivesItsWarningAndTheRunGoesOn) {
    // The baseline for every case: status and output must equal it, and stderr must be the warning
    // followed by the baseline's own stderr. This run also creates a position file, which the
    // first pass of the loop removes.
    RunResult clean = run(binary());
    // The size is right, so only the version byte is wrong. Read as a signed char, 0x80 is 128 -
    // 256 = -128, the number in the expected warning.
    std::string version80(PositionFileSize, '\0');
    version80[0] = static_cast<char>(0x80);
    enum Kind { File, Directory, DanglingLink };
    struct Damage {
        const char* what;
        Kind kind;
        std::string content;  // for File
        std::string warning;
    };
    // Warnings are compared to the letter: for a file of the wrong size two spaces stand where the
    // other cases show the path.
    const Damage cases[] = {
        {"first byte 0x80", File, version80,
         "Warning: Expected book version 8, got -128 instead\n"},
        {"100 bytes", File, std::string(100, '\0'), "Warning: Cannot open  Invalid argument\n"},
        {"0 bytes", File, "", "Warning: Cannot open  Invalid argument\n"},
        {"a directory", Directory, "",
         "Warning: Cannot open " + positionFile() + " Is a directory\n"},
        {"a symbolic link to nowhere", DanglingLink, "",
         "Warning: Cannot open " + positionFile() + " No such file or directory\n"},
    };
    const std::string nowhere = dir.file("bin/nowhere.bin");
    for (const Damage& c : cases) {
        // Clears whatever the previous case left, be it file, directory or link; a link is removed
        // itself, not its target.
        std::filesystem::remove_all(positionFile());
        switch (c.kind) {
            case File:
                writeWholeFile(positionFile(), c.content);
                break;
            case Directory:
                std::filesystem::create_directory(positionFile());
                break;
            case DanglingLink:
                // A relative target is resolved from the link's own directory, so this one points
                // at bin/nowhere.bin, the path held in nowhere.
                std::filesystem::create_symlink("nowhere.bin", positionFile());
                break;
        }
        RunResult damaged = run(binary());
        EXPECT_EQ(damaged.err, c.warning + clean.err) << c.what;
        EXPECT_EQ(damaged.status, clean.status) << c.what;
        EXPECT_EQ(damaged.out, clean.out) << c.what;
        // The damaged object must also survive the run unchanged: it is neither repaired nor
        // replaced.
        switch (c.kind) {
            case File:
                EXPECT_EQ(readWholeFile(positionFile()), c.content) << c.what;
                break;
            case Directory:
                EXPECT_TRUE(std::filesystem::is_directory(positionFile())) << c.what;
                break;
            case DanglingLink:
                EXPECT_TRUE(std::filesystem::is_symlink(positionFile())) << c.what;
                // Opening the link with permission to create would have made its target, so the
                // target's absence shows that nothing was written through it.
                EXPECT_FALSE(std::filesystem::exists(nowhere)) << c.what;
                break;
        }
    }
}

// Only "/" separates directories: a backslash in the program's name is part of that name.
TEST_F(BinaryRun, ABackslashInTheProgramsNameSeparatesNothing) {
    // The literal's double backslash is a single character in the name. Were it taken for a
    // separator, the file would land at the path checked below, bin/game\position.bin.
    const std::string program = dir.file("bin/game\\sift");
    std::filesystem::rename(binary(), program);
    RunResult result = run(program);
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(isFreshPositionFile(readWholeFile(positionFile())));
    EXPECT_FALSE(std::filesystem::exists(dir.file("bin/game\\position.bin")));
    EXPECT_FALSE(std::filesystem::exists(work("position.bin")));
}

// Help and version are answered before the start-up, which would create the file.
TEST_F(BinaryRun, HelpAndVersionCreateNoPositionFile) {
    for (const char* option : {"--help", "--version"}) {
        RunResult result = run(binary(), {option});
        EXPECT_EQ(result.status, 0) << option;
        EXPECT_EQ(result.err, "") << option;
        // The scratch directory starts without a position file, so finding one here would mean
        // that the option had created it.
        EXPECT_FALSE(std::filesystem::exists(positionFile())) << option;
    }
}

TEST_F(BinaryRun, AFileThatCannotBeOpenedForWritingIsKept) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "file permissions do not bind root";
    }
    RunResult clean = run(binary());
    // Size and version byte are valid, so the missing write permission is the only cause for a
    // warning. The nonzero filling makes a reset to zeros visible.
    std::string learned(PositionFileSize, '\x21');
    learned[0] = 8;
    writeWholeFile(positionFile(), learned);
    // Replaces all permission bits, leaving the owner read access, which the test itself needs to
    // compare the content at the end.
    std::filesystem::permissions(positionFile(), std::filesystem::perms::owner_read);
    RunResult locked = run(binary());
    EXPECT_EQ(locked.err,
              "Warning: Cannot open " + positionFile() + " Permission denied\n" + clean.err);
    EXPECT_EQ(locked.status, clean.status);
    EXPECT_EQ(locked.out, clean.out);
    EXPECT_EQ(readWholeFile(positionFile()), learned);
}

// The start-up probe runs the same start-up with the book and the log on.
TEST_F(BinaryRun, WithBookAndLogOnTheirFilesAreLookedForBesideTheRealProgram) {
    const std::string probe = dir.file("bin/startup_probe");
    ASSERT_TRUE(std::filesystem::copy_file(STARTUP_PROBE_BINARY, probe));
    std::filesystem::create_directory(dir.path() / "links");
    std::filesystem::create_symlink(probe, dir.file("links/probe"));
    RunResult result = run(dir.file("links/probe"), {"-b", "-l"});
    EXPECT_EQ(result.status, 0);
    // Neither book exists in bin/, so both are reported, in this order. The run still ends with
    // status 0 and still creates the log and the position file.
    EXPECT_EQ(result.err,
              "Warning: could not open book file  book.bin\n"
              "Warning: could not open book file  styles.bin\n");
    EXPECT_EQ(readWholeFile(dir.file("bin/TARVIX.LOG")),
              "\nTarvix version 5.4 game log\n"
              "   move          time     depth\tnodes\tvalue\tpredicted\n"
              "creating position.bin\n\n");
    EXPECT_TRUE(isFreshPositionFile(readWholeFile(positionFile())));
    // Counts the entries of work/: the single one is games.pgn from SetUp, so a stray file of
    // whatever name would raise the count.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "work"),
                            std::filesystem::directory_iterator()),
              1)
        << "nothing but the games in the current directory";
    EXPECT_FALSE(std::filesystem::exists(dir.file("links/TARVIX.LOG")));
}

}  // namespace
