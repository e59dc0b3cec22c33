#pragma once

// The loading of a shared library when its first use comes, not with the program, so that a
// run that does not need it pays neither its start-up nor its address space.

// Loads the library of that name (its file name with the major version) for the process's
// life; null when it cannot be loaded.
void* loadLibrary(const char* name);

// The function of that name in a loaded library, or null.
void* libraryFunction(void* library, const char* name);

// Sets `function` to the library's function of that name; whether it has one.
template <typename Function>
bool resolve(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(libraryFunction(library, name));
    return function != nullptr;
}
