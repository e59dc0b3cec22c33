/*
 * Runs a program to its end as a child process and returns its exit status and output. The output
 * goes to files in a scratch directory, not pipes, so a child that writes a lot cannot stall on a
 * full pipe while the parent waits. Those files are read after the wait, then removed.
 */
#include "e2e/run_program.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

std::string makeTempDirectory() {
    char pattern[] = "/tmp/gamesift_e2eXXXXXX";
    const char* made = mkdtemp(pattern);
    return made != nullptr ? made : "";
}

void removeTree(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

void writeFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
}

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& workingDirectory) {
    ProgramRun run;
    std::string scratch = makeTempDirectory();
    std::string outPath = scratch + "/out";
    std::string errPath = scratch + "/err";

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    pid_t child = fork();
    if (child == 0) {
        int in = open("/dev/null", O_RDONLY);
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // _exit skips the exit handlers and stdio buffers copied from the parent; 126 marks failed
        // setup, 127 a failed execv.
        if (in < 0 || out < 0 || err < 0) _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        // This comes before execv, so a relative program path is resolved against
        // workingDirectory.
        if (!workingDirectory.empty() && chdir(workingDirectory.c_str()) != 0) _exit(126);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int waitStatus = 0;
    // After a failed fork or a death by signal, run.status keeps its initial value.
    if (child > 0 && waitpid(child, &waitStatus, 0) == child && WIFEXITED(waitStatus))
        run.status = WEXITSTATUS(waitStatus);
    run.out = readAll(outPath);
    run.err = readAll(errPath);
    removeTree(scratch);
    return run;
}
