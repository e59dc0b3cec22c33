#pragma once

#include <cstddef>

// Writes all `size` bytes at data to the descriptor, going on after short writes (a full pipe, a
// signal) and after writes a signal interrupted before any byte. False, with errno set, when a
// write fails; a write that takes no byte counts as failing with EIO.
bool writeAll(int fd, const void* data, std::size_t size);
