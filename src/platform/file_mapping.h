#pragma once

#include <cstdint>

// A handle of the platform layer: a file descriptor, or InvalidHandle when nothing is open.
// Descriptor 0 is a real file when standard input is closed, so "not open" is -1, never 0.
using PlatformHandle = int;
constexpr PlatformHandle InvalidHandle = -1;

// Opens an existing file for mapping, read-write unless readOnly. Returns InvalidHandle when the
// file cannot be opened, with no message; errno then tells why.
PlatformHandle openFileForMapping(const char* name, bool readOnly);

// Makes a mapping object for the whole of an open file. An empty file cannot be mapped. On failure,
// shows "Cannot open " + blank + the system's error text under "Warning" and returns InvalidHandle.
PlatformHandle createMapping(PlatformHandle file, bool readOnly);

// Maps length bytes of the mapping from offset (length 0: up to the end of the file). Writes
// through the view reach the file. A view that would reach past the end of the file is refused
// rather than left to fault later. On failure, shows the same warning as createMapping and returns
// null.
uint8_t* mapView(PlatformHandle mapping, uint32_t offset, uint32_t length, bool readOnly);

// Releases a view that mapView returned; null is ignored.
void unmapView(uint8_t* view);

// Closes a file or a mapping handle; InvalidHandle is ignored.
void closeHandle(PlatformHandle handle);
