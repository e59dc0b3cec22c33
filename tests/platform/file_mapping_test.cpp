/*
 * Takes scratch files through opening, mapping and viewing, and checks which step refuses and what
 * it reports. Opening fails silently with errno set, while createMapping and mapView print a
 * warning and return InvalidHandle or null. The flag passed to all three asks for read-only access
 * when true. Views and handles are released separately, and a mapping works on after its file
 * handle is closed.
 */
#include "platform/file_mapping.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <string>

#include "platform/scratch.h"

namespace {

const std::string CannotOpenInvalid = "Warning: Cannot open  Invalid argument\n";

// A plain open for reading succeeds on a directory, so the EISDIR answer needs a check of its own.
TEST(FileMapping, MissingFileGivesInvalidHandleWithoutMessage) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    StderrCapture capture;
    // Cleared so that ENOENT can only come from the call below.
    errno = 0;
    EXPECT_EQ(openFileForMapping(dir.file("absent.bin").c_str(), false), InvalidHandle);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(openFileForMapping(dir.path().c_str(), true), InvalidHandle) << "a directory";
    EXPECT_EQ(errno, EISDIR);
    EXPECT_EQ(capture.text(), "");
}

// An empty file opens normally and is refused one step later. The file handle stays with the
// caller after that failure and must still be closed.
TEST(FileMapping, EmptyFileFailsInCreateMapping) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    writeWholeFile(dir.file("empty.bin"), "");
    PlatformHandle file = openFileForMapping(dir.file("empty.bin").c_str(), false);
    ASSERT_NE(file, InvalidHandle);
    StderrCapture capture;
    EXPECT_EQ(createMapping(file, false), InvalidHandle);
    EXPECT_EQ(capture.text(), CannotOpenInvalid);
    closeHandle(file);
}

// The refused views leave the mapping usable: the same handle then serves an exact view and one to
// the end.
TEST(FileMapping, ViewPastTheEndFailsInMapViewAndAnExactViewWorks) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    writeWholeFile(dir.file("short.bin"), std::string(100, 'x'));
    PlatformHandle file = openFileForMapping(dir.file("short.bin").c_str(), false);
    PlatformHandle mapping = createMapping(file, false);
    ASSERT_NE(mapping, InvalidHandle);
    {
        StderrCapture capture;
        // The system's mmap accepts a length beyond the end of a file, so this refusal depends on
        // comparing with the file's size.
        EXPECT_EQ(mapView(mapping, 0, 4096, false), nullptr);
        EXPECT_EQ(mapView(mapping, 4096, 10, false), nullptr) << "offset beyond the end";
        EXPECT_EQ(capture.text(), CannotOpenInvalid + CannotOpenInvalid);
    }
    uint8_t* whole = mapView(mapping, 0, 100, false);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole[99], 'x');
    unmapView(whole);
    uint8_t* rest = mapView(mapping, 0, 0, true) /* length 0: to the end */;
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest[0], 'x');
    unmapView(rest);
    closeHandle(mapping);
    closeHandle(file);
}

TEST(FileMapping, WritesThroughTheViewReachTheFileAndTheMappingOutlivesTheFile) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string name = dir.file("data.bin");
    writeWholeFile(name, std::string(5000, '\0'));
    PlatformHandle file = openFileForMapping(name.c_str(), false);
    PlatformHandle mapping = createMapping(file, false);
    // Closed before any view exists, so the mapping must not depend on this handle.
    closeHandle(file);
    uint8_t* view = mapView(mapping, 0, 5000, false);
    ASSERT_NE(view, nullptr);
    view[0] = 8;
    // The last byte lies beyond the first 4096, so a write outside the first 4 KiB page is covered
    // too.
    view[4999] = 0x55;
    unmapView(view);
    closeHandle(mapping);
    const std::string content = readWholeFile(name);
    ASSERT_EQ(content.size(), 5000u);
    EXPECT_EQ(content[0], 8);
    EXPECT_EQ(content[4999], 0x55);
    // Releasing nothing must be harmless, so cleanup code can run after a failed step.
    unmapView(nullptr);
    closeHandle(InvalidHandle);
}

TEST(FileMapping, WritableMappingNeedsAFileOpenForWriting) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    writeWholeFile(dir.file("data.bin"), "abc");
    PlatformHandle file = openFileForMapping(dir.file("data.bin").c_str(), true);
    ASSERT_NE(file, InvalidHandle);
    {
        StderrCapture capture;
        EXPECT_EQ(createMapping(file, false), InvalidHandle);
        EXPECT_EQ(capture.text(), "Warning: Cannot open  Permission denied\n");
    }
    // The refusal above concerned only write access; the same file handle still gives a read-only
    // mapping.
    PlatformHandle mapping = createMapping(file, true);
    ASSERT_NE(mapping, InvalidHandle);
    uint8_t* view = mapView(mapping, 0, 3, true);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view[2], 'c');
    unmapView(view);
    closeHandle(mapping);
    closeHandle(file);
}

// With standard input closed, the next file opened is descriptor 0, and it must work as any other.
TEST(FileMapping, DescriptorZeroIsARealHandle) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string name = dir.file("data.bin");
    writeWholeFile(name, std::string(64, '\0'));
    // A child process does the work, so that closing descriptor 0 does not take standard input
    // from the test runner.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child reports through its exit status alone, since a failed assertion here would return
    // into the runner and carry on with the tests in two processes.
    if (child == 0) {
        ::close(0);
        PlatformHandle file = openFileForMapping(name.c_str(), false);
        PlatformHandle mapping = createMapping(file, false);
        uint8_t* view = mapView(mapping, 0, 64, false);
        bool ok = file == 0 && view != nullptr;
        if (view != nullptr) {
            view[1] = 1;
        }
        unmapView(view);
        closeHandle(mapping);
        closeHandle(file);
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit status means something only after a normal exit, so this is checked first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The child's write is visible here only if its view was shared with the file.
    EXPECT_EQ(readWholeFile(name)[1], 1);
}

}  // namespace
