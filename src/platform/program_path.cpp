#include "platform/program_path.h"

#include <unistd.h>
#include <climits>

const char* executablePath(const char* argv0) {
    static char resolved[PATH_MAX];
    ssize_t length = ::readlink("/proc/self/exe", resolved, sizeof resolved);
    // A full buffer may be a cut-off path; argv0 is then the better answer.
    if (length > 0 && static_cast<size_t>(length) < sizeof resolved) {
        resolved[length] = '\0';
        return resolved;
    }
    return argv0 != nullptr ? argv0 : "";
}
