#include <cstdio>
#include <cstdlib>

#include "bookgen/driver.h"
#include "engine/startup.h"
#include "platform/program_path.h"

int main(int argc, char** argv) {
    // The engine's start-up comes first; its data files live beside the executable.
    startUp(executablePath(argc > 0 ? argv[0] : nullptr), 0, 0);
    std::atexit(shutDown);
    return runGamesift(argc, argv, stdout, stderr);
}
