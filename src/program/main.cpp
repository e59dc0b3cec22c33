#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

#include <fcntl.h>
#include <unistd.h>

#include "book/line_output.h"
#include "engine/startup.h"
#include "platform/program_path.h"
#include "program/command_line.h"
#include "program/driver.h"

// A standard descriptor that the caller closed would go to the first file the program opens (the
// position-learning file), and the book source would be written into that file. Each closed one
// is held by /dev/null, read-only for standard output so that writing to it still fails as on a
// closed descriptor and is reported.
static void holdStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        int held = ::open("/dev/null", fd == 2 ? O_WRONLY : O_RDONLY);
        if (held >= 0 && held != fd) {
            ::dup2(held, fd);
            ::close(held);
        }
    }
}

static int run(int argc, char** argv) {
    // Help and version are answered before the engine's start-up, so they touch no data file.
    const CommandLine commandLine = readCommandLine(argc, argv);
    if (!needsStartUp(commandLine)) return *answerCommandLine(commandLine, stdout, stderr);
    // Otherwise the start-up comes first; its data files live beside the executable.
    startUp(executablePath(argc > 0 ? argv[0] : nullptr), 0, 0);
    std::atexit(shutDown);
    return runGamesift(argc, argv, stdout, stderr);
}

int main(int argc, char** argv) {
    holdStandardDescriptors();
    // The reading of games ends a run short of memory itself, after the lines decided; this is
    // for what fails around it (start-up, the command line).
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        writeLine(stderr, "out of memory");
    } catch (const std::exception& failure) {
        writeLine(stderr, "error: ", failure.what());
    }
    return 1;
}
