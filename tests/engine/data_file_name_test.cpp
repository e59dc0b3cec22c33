/*
 * Checks that buildDataFileName keeps the program path up to its last slash, puts the file's name
 * after it, and refuses with an empty result when the path is null or the name does not fit.
 */
#include "engine/data_file_name.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct NameCase {
    const char* programPath;
    const char* expected;
};

TEST(DataFileName, IsPlacedBesideTheProgram) {
    const NameCase cases[] = {
        {"/usr/local/bin/gamesift", "/usr/local/bin/position.bin"},
        {"./gamesift", "./position.bin"},
        {"/gamesift", "/position.bin"},
        // A backslash belongs to the name it stands in.
        {"C:\\games\\gamesift.exe", "position.bin"},
        {"/opt/a\\b/gamesift", "/opt/a\\b/position.bin"},
        {"/opt/a/game\\sift", "/opt/a/position.bin"},
        {"gamesift", "position.bin"},
        {"", "position.bin"},
        {"/dir/", "/dir/position.bin"},
    };
    for (const NameCase& c : cases) {
        char out[FileNameCapacity];
        EXPECT_TRUE(buildDataFileName(c.programPath, "position.bin", out)) << c.programPath;
        EXPECT_STREQ(out, c.expected) << c.programPath;
    }
}

TEST(DataFileName, RefusesWhatDoesNotFitAndAMissingPath) {
    char out[FileNameCapacity];
    EXPECT_FALSE(buildDataFileName(nullptr, "position.bin", out));
    EXPECT_STREQ(out, "");

    // The directory alone fits, but not with the file's name and the terminator.
    std::string path(FileNameCapacity - 12, 'd');
    // The directory part is FileNameCapacity - 12 characters with its slash, and "prog" is
    // dropped. The 12 characters of "position.bin" then fill the buffer and leave no room for the
    // terminator, while the 11 of "position.bi" leave exactly one place for it.
    path[path.size() - 1] = '/';
    path += "prog";
    EXPECT_FALSE(buildDataFileName(path.c_str(), "position.bin", out));
    EXPECT_STREQ(out, "");
    EXPECT_TRUE(buildDataFileName(path.c_str(), "position.bi", out)) << "exactly full";
    EXPECT_EQ(std::string(out).size(), FileNameCapacity - 1);
}

}  // namespace
