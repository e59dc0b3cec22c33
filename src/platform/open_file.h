#pragma once

#include <sys/stat.h>

// Opens an existing file that is no directory, with open(2) `flags` (and O_CLOEXEC), again after a
// signal; `info` receives what fstat tells of it. The descriptor, or -1 with errno (EISDIR for a
// directory, which opens read-only on POSIX but is no file to read).
int openExistingFile(const char* name, int flags, struct stat& info);
