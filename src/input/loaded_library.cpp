#include "input/loaded_library.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include <dlfcn.h>

#include "input/read_failure.h"

namespace {

// Why dlopen failed. It leaves errno as it was; its text carries the system's words for the
// cause, after the name of the file it could not load.
int loadFailure(const char* said) {
    if (said == nullptr) return ELIBACC;
    const std::string_view text = said;
    const auto says = [&text](int error) {
        return text.find(std::strerror(error)) != std::string_view::npos;
    };
    for (const int error : {EMFILE, ENFILE, ENOMEM}) {
        if (says(error)) return error;
    }
    // A segment that cannot be mapped: the address space is used up (a limit on memory).
    if (text.find("failed to map segment") != std::string_view::npos) return ENOMEM;
    if (says(ENOENT)) return ELIBACC;
    return describedFailure(text);
}

}  // namespace

void* loadLibrary(const char* name, int& failure) {
    void* library = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) failure = loadFailure(::dlerror());
    return library;
}

void* libraryFunction(void* library, const char* name) { return ::dlsym(library, name); }
