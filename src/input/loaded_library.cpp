#include "input/loaded_library.h"

#include <dlfcn.h>

void* loadLibrary(const char* name) { return ::dlopen(name, RTLD_NOW | RTLD_LOCAL); }

void* libraryFunction(void* library, const char* name) { return ::dlsym(library, name); }
