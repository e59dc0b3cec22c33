/*
 * Joins a data file's name to the directory part of the program's path; without a '/' the length
 * is 0 and the bare name results.
 */
#include "engine/data_file_name.h"

#include <cstring>

size_t directoryLength(const char* path) {
    size_t length = 0;
    for (size_t i = 0; path[i] != '\0'; ++i) {
        if (path[i] == '/') {
            length = i + 1;
        }
    }
    return length;
}

bool buildDataFileName(const char* programPath, const char* fileName, char* out) {
    out[0] = '\0';
    if (programPath == nullptr) {
        return false;
    }
    size_t directory = directoryLength(programPath);
    size_t name = std::strlen(fileName);
    // Equality is refused as well, since the terminator needs one more byte.
    if (directory + name >= FileNameCapacity) {
        return false;
    }
    std::memcpy(out, programPath, directory);
    std::memcpy(out + directory, fileName, name + 1);
    return true;
}
