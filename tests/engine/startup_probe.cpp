// A small driver of the engine's start-up: "startup_probe [-b] [-l]" starts the services as
// gamesift does, with the book (-b) and the log (-l) on when asked, and takes them down at exit.
// Copied beside test data, it shows where the data files land and what start-up reports.

#include <cstdlib>
#include <cstring>

#include "engine/startup.h"
#include "platform/program_path.h"

int main(int argc, char** argv) {
    int useBook = 0;
    int useLog = 0;
    for (int i = 1; i < argc; ++i) {
        useBook |= std::strcmp(argv[i], "-b") == 0 ? 1 : 0;
        useLog |= std::strcmp(argv[i], "-l") == 0 ? 1 : 0;
    }
    startUp(executablePath(argc > 0 ? argv[0] : nullptr), useBook, useLog);
    std::atexit(shutDown);
    return 0;
}
