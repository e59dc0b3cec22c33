#pragma once

#include <climits>
#include <cstddef>

// Room for one data file's full name: the platform's longest path, terminator included.
constexpr size_t FileNameCapacity = PATH_MAX;

// The longest name used beside the program: "position.bin" with the suffix of its temporary name
// while it is created (".new" and a process number).
constexpr size_t LongestDataFileName = 12 + 4 + 10;

// Length of the directory part of path: everything up to and including its last '/', the only
// separator of directories here (a backslash is part of a name); 0 when it has none.
size_t directoryLength(const char* path);

// Writes into out (FileNameCapacity bytes) the name of fileName beside programPath: its directory
// part followed by fileName, or the bare fileName when the path has no directory. Returns false,
// and leaves out empty, when programPath is null (the program runs without its data files) or the
// name does not fit.
bool buildDataFileName(const char* programPath, const char* fileName, char* out);
