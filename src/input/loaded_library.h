#pragma once

// The loading of a shared library when its first use comes, not with the program, so that a
// run that does not need it pays neither its start-up nor its address space.

// Loads the library of that name (its file name with the major version) for the process's
// life; null when it cannot be loaded, with `failure` saying why: ELIBACC when the library (or
// one it needs) is not there, ENOMEM, EMFILE or ENFILE when memory or descriptors ran out, a
// described failure with the loader's words otherwise (see read_failure.h).
void* loadLibrary(const char* name, int& failure);

// The function of that name in a loaded library, or null.
void* libraryFunction(void* library, const char* name);

// Sets `function` to the library's function of that name; whether it has one.
template <typename Function>
bool resolve(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(libraryFunction(library, name));
    return function != nullptr;
}
