#pragma once

#include <cstddef>

#include <sys/types.h>

// How long a pipe may stay silent before the bytes it gave are handed on, and how often a wait
// for more bytes looks whether the reading was stopped, in milliseconds.
constexpr int HandOnDelay = 10;
constexpr int StopCheckDelay = 100;

// read(2) that goes on after a signal: the bytes read, 0 at the end, -1 with errno on failure.
ssize_t readSome(int fd, void* buffer, std::size_t size);

// Waits until fd has bytes (or its end, or an error) to be read, at most `milliseconds`: false
// when the time passed first.
bool waitForBytes(int fd, int milliseconds);

// Asks a pipe for a larger buffer, which costs fewer turns between its writer and its reader (as
// far as the system allows; anything else, or a pipe that has one already, stays as it is).
void widenPipe(int fd);
