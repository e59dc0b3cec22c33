/*
 * Checks how a PositionStore opens, creates or refuses position.bin beside the program, and how
 * createPositionFile writes such a file. The tests work in a scratch directory, and those of the
 * store steer it through the global programPath or the current directory. Standard error is
 * compared as exact text, and the file's bytes are read back afterwards to show whether stored
 * data was kept. Stores live in inner blocks, so their destructors have run before the messages
 * and the file are examined. Two tests fork children, one to make runs compete for the file and
 * one to confine a file-size limit.
 */
#include "engine/position_store.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>

#include "engine/program_dir.h"
#include "platform/scratch.h"

namespace {

// The two spaces enclose an empty file name: a file that opens but is too short is reported
// without its path, unlike the failures to open below, whose messages carry it.
const std::string CannotOpenInvalid = "Warning: Cannot open  Invalid argument\n";

// Fresh means the full size, a first byte of 8 and zeros from index 1 on. The size is tested
// first, so content[0] is not read from an empty string when the file is missing or empty.
bool isFreshPositionFile(const std::string& content) {
    if (content.size() != PositionFileSize || content[0] != 8) {
        return false;
    }
    return content.find_first_not_of('\0', 1) == std::string::npos;
}

TEST(PositionStore, CreatesAMissingFileSilentlyAndMapsItWhole) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    ProgramPathOverride path(dir.file("gamesift"));
    StderrCapture capture;
    {
        // The store has to create the file here, since the scratch directory starts without one.
        // Reading the first and the last byte of the view shows that the mapping spans the whole
        // PositionFileSize.
        PositionStore store;
        EXPECT_EQ(store.isOpen, 1);
        ASSERT_NE(store.view, nullptr);
        EXPECT_EQ(store.view[0], 8);
        EXPECT_EQ(store.view[PositionFileSize - 1], 0);
    }
    EXPECT_EQ(capture.text(), "");
    EXPECT_TRUE(isFreshPositionFile(readWholeFile(dir.file("position.bin"))));
}

TEST(PositionStore, LeavesAGoodFileAsItIs) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    ProgramPathOverride path(dir.file("gamesift"));
    // The file is 100 bytes longer than required, so this also shows that extra length is accepted
    // and not cut off. The 42 at index 1000 stands for stored data that must be visible through
    // the view and still be there afterwards.
    std::string learned(PositionFileSize + 100, '\0');
    learned[0] = 8;
    learned[1000] = 42;
    writeWholeFile(dir.file("position.bin"), learned);
    StderrCapture capture;
    {
        PositionStore store;
        EXPECT_EQ(store.isOpen, 1);
        ASSERT_NE(store.view, nullptr);
        EXPECT_EQ(store.view[1000], 42);
    }
    EXPECT_EQ(capture.text(), "");
    EXPECT_EQ(readWholeFile(dir.file("position.bin")), learned);
}

// A file that is there but unusable is reported and never replaced.
TEST(PositionStore, DamagedFilesAreReportedAndKept) {
    struct DamageCase {
        const char* what;
        std::string content;
        std::string message;
    };
    std::string wrongVersion(PositionFileSize, '\0');
    // The version byte is reported as a signed value: 0x80 is 128, and 128 - 256 gives the -128 in
    // the expected message.
    wrongVersion[0] = static_cast<char>(0x80);
    std::string version7(PositionFileSize, '\x11');
    version7[0] = 7;
    // The two full-sized files fail on their version byte, the three short ones on their size. One
    // byte short is the boundary case, and the empty file shows that only a missing file is
    // created, not one that exists with no content.
    const DamageCase cases[] = {
        {"first byte 0x80", wrongVersion, "Warning: Expected book version 8, got -128 instead\n"},
        {"first byte 7", version7, "Warning: Expected book version 8, got 7 instead\n"},
        {"100 bytes", std::string(100, '\0'), CannotOpenInvalid},
        {"one byte short", std::string(PositionFileSize - 1, '\0'), CannotOpenInvalid},
        {"0 bytes", "", CannotOpenInvalid},
    };
    for (const DamageCase& c : cases) {
        ScratchDir dir;
        ASSERT_TRUE(dir.ok());
        ProgramPathOverride path(dir.file("gamesift"));
        writeWholeFile(dir.file("position.bin"), c.content);
        StderrCapture capture;
        {
            PositionStore store;
            EXPECT_EQ(store.isOpen, 0) << c.what;
            EXPECT_EQ(store.view, nullptr) << c.what;
        }
        EXPECT_EQ(capture.text(), c.message) << c.what;
        // Comparing the whole content proves that a refused file was neither rewritten nor
        // extended to the full size.
        EXPECT_EQ(readWholeFile(dir.file("position.bin")), c.content) << c.what;
    }
}

TEST(PositionStore, AnUnopenableNameGivesCannotOpen) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    ProgramPathOverride path(dir.file("gamesift"));
    // A directory under the file's name exists but cannot be opened for writing, even by root, so
    // this failure needs no permission bits.
    std::filesystem::create_directory(dir.file("position.bin"));
    StderrCapture capture;
    {
        PositionStore store;
        EXPECT_EQ(store.isOpen, 0);
        EXPECT_EQ(store.file, InvalidHandle);
    }
    EXPECT_EQ(capture.text(),
              "Warning: Cannot open " + dir.file("position.bin") + " Is a directory\n");
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("position.bin")));
}

TEST(PositionStore, AReadOnlyFileIsNotWiped) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "file permissions do not bind root";
    }
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    ProgramPathOverride path(dir.file("gamesift"));
    // The content is valid, version 8 and full size, so the missing write permission is the only
    // reason to refuse it. The 0x33 filler would reveal a replacement by a fresh, zero-filled
    // file.
    std::string learned(PositionFileSize, '\x33');
    learned[0] = 8;
    writeWholeFile(dir.file("position.bin"), learned);
    ::chmod(dir.file("position.bin").c_str(), 0444);
    StderrCapture capture;
    {
        PositionStore store;
        EXPECT_EQ(store.isOpen, 0);
    }
    EXPECT_EQ(capture.text(),
              "Warning: Cannot open " + dir.file("position.bin") + " Permission denied\n");
    EXPECT_EQ(readWholeFile(dir.file("position.bin")), learned);
}

TEST(PositionStore, APathWithoutDirectoryUsesTheCurrentOne) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    // Declared after dir and so destroyed before it: the process is back in its old directory by
    // the time the scratch directory's own destructor runs.
    CurrentDirectory here(dir.path().string());
    ProgramPathOverride path("gamesift");
    {
        PositionStore store;
        EXPECT_EQ(store.isOpen, 1);
    }
    EXPECT_TRUE(isFreshPositionFile(readWholeFile(dir.file("position.bin"))));
}

TEST(PositionStore, WithoutAProgramPathNothingIsTouched) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    CurrentDirectory here(dir.path().string());
    // No ProgramPathOverride is made here, so programPath must be null at this point; the
    // destructor of each earlier override sets it back to null. The current directory is the
    // scratch one, so a file created under a bare name would show up in the final check.
    StderrCapture capture;
    {
        PositionStore store;
        EXPECT_EQ(store.isOpen, 0);
    }
    EXPECT_EQ(capture.text(), "");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// Runs starting together on a fresh directory: one creates the file, the others find it whole.
TEST(PositionStore, RunsStartingTogetherAllGetTheStore) {
    constexpr int Runs = 8;
    for (int round = 0; round < 4; ++round) {
        ScratchDir dir;
        ASSERT_TRUE(dir.ok());
        ProgramPathOverride path(dir.file("gamesift"));
        // Output still buffered at the fork would be copied into each child and could be printed
        // more than once.
        std::fflush(nullptr);
        pid_t children[Runs];
        for (int i = 0; i < Runs; ++i) {
            children[i] = ::fork();
            ASSERT_GE(children[i], 0);
            if (children[i] == 0) {
                // Each child gets its own error file, so a warning can be traced to one run and
                // the children do not overwrite each other's text.
                const std::string errors = dir.file("stderr" + std::to_string(i));
                std::freopen(errors.c_str(), "w", stderr);
                // The child reports through its exit status and leaves by _exit, which skips
                // destructors and exit handlers. The copies of dir and path it inherited are
                // therefore not cleaned up while the parent and the other runs still need the
                // directory.
                PositionStore store;
                ::_exit(store.isOpen == 1 && store.view[0] == 8 ? 0 : 1);
            }
        }
        for (int i = 0; i < Runs; ++i) {
            int status = 0;
            ASSERT_EQ(::waitpid(children[i], &status, 0), children[i]);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "run " << i;
            EXPECT_EQ(readWholeFile(dir.file("stderr" + std::to_string(i))), "") << "run " << i;
        }
        EXPECT_TRUE(isFreshPositionFile(readWholeFile(dir.file("position.bin"))));
        // Eight error files plus position.bin make the 9 entries expected; a tenth would be a
        // leftover from creating the file.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                                std::filesystem::directory_iterator()),
                  Runs + 1)
            << "no temporary file left";
    }
}

TEST(CreatePositionFile, WritesExactlyTheSizeAsked) {
    // The sizes cover nothing at all, a few bytes, both sides of 8192, its double and the real
    // size, so that whole blocks and remainders are both written. The last argument is 0, which
    // leaves the content all zeros.
    const uint32_t sizes[] = {0, 12, 8191, 8192, 8193, 16384, PositionFileSize};
    for (uint32_t size : sizes) {
        ScratchDir dir;
        ASSERT_TRUE(dir.ok());
        PlatformHandle file = createPositionFile(dir.file("p.bin").c_str(), size, 0);
        EXPECT_NE(file, InvalidHandle) << size;
        closeHandle(file);
        const std::string content = readWholeFile(dir.file("p.bin"));
        EXPECT_EQ(content.size(), size);
        EXPECT_EQ(content.find_first_not_of('\0'), std::string::npos) << size;
    }
}

// When another run has created the file meanwhile, that file is used as it is.
TEST(CreatePositionFile, NeverReplacesAnExistingFile) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    writeWholeFile(dir.file("p.bin"), "learned");
    StderrCapture capture;
    // The size 100 and the 8 passed here differ from the seven bytes already in the file, so
    // applying either of them would change the content compared below.
    PlatformHandle file = createPositionFile(dir.file("p.bin").c_str(), 100, 8);
    EXPECT_NE(file, InvalidHandle);
    closeHandle(file);
    EXPECT_EQ(capture.text(), "");
    EXPECT_EQ(readWholeFile(dir.file("p.bin")), "learned");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1)
        << "no temporary file left";
}

TEST(CreatePositionFile, AnUnwritableDirectoryGivesCannotOpen) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    // The parent directory "missing" does not exist, so creation fails whatever the user's
    // permissions, root included.
    const std::string name = dir.file("missing/p.bin");
    StderrCapture capture;
    EXPECT_EQ(createPositionFile(name.c_str(), 100, 8), InvalidHandle);
    EXPECT_EQ(capture.text(), "Warning: Cannot open " + name + " No such file or directory\n");
}

// A file-size limit makes a write of the zero fill fail (EFBIG), in a full-sized chunk or in the
// short last write; the half-written file must go.
TEST(CreatePositionFile, AFailedWriteIsReportedAndTheFileRemoved) {
    // The first limit stops the fill early on; the second leaves just 5 bytes of the file
    // unwritable, so that only the end of the fill fails.
    const rlim_t limits[] = {100000, PositionFileSize - 5};
    for (rlim_t limit : limits) {
        ScratchDir dir;
        ASSERT_TRUE(dir.ok());
        const std::string name = dir.file("position.bin");
        const std::string errors = dir.file("stderr.txt");
        std::fflush(stderr);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::freopen(errors.c_str(), "w", stderr);
            // By default SIGXFSZ kills a process that writes past its limit. Ignored, it lets the
            // write return EFBIG, which is the error under test.
            std::signal(SIGXFSZ, SIG_IGN);
            // Both the soft and the hard limit are lowered, and an unprivileged process cannot
            // raise a hard limit again. Doing this in a child keeps the test process and later
            // tests unrestricted.
            struct rlimit fileSize = {limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &fileSize);
            PlatformHandle file = createPositionFile(name.c_str(), PositionFileSize, 8);
            ::_exit(file == InvalidHandle ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << limit;
        EXPECT_EQ(readWholeFile(errors), "error = " + std::to_string(EFBIG) + "\n") << limit;
        EXPECT_FALSE(std::filesystem::exists(name)) << limit;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                                std::filesystem::directory_iterator()),
                  1)
            << "only the captured standard error is left";
    }
}

}  // namespace
