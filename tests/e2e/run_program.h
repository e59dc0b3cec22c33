#pragma once

// Runs a program in a child process and collects what it wrote and how it ended.

#include <string>
#include <vector>

// What one run of a program gave.
struct ProgramRun {
    std::string out;
    std::string err;
    int status = -1;  // the exit status 0..255, or -1 when the program did not exit normally
};

// Runs program with the given arguments (argv[0] is the program itself) in workingDirectory (or
// the current one when empty), with standard input empty.
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& workingDirectory = "");

// A fresh, empty directory under /tmp; removed with everything in it by removeTree.
std::string makeTempDirectory();
void removeTree(const std::string& path);

void writeFile(const std::string& path, const std::string& content);
