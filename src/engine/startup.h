#pragma once

// Engine-wide start-up, before anything else of a program: keeps a copy of path (the program's own
// path; its data files live beside it), creates options, gameHistory, the game log when useLog is
// set, the book reader when useBook is set, and the position store, and presets the engine tables.
// The chess tables need no start-up: the compiler builds them. A path too long for the name buffers
// is refused with one warning; the program then runs without its data files.
void startUp(const char* path, int useBook, int useLog);

// Takes down what startUp created, in a fixed order, and forgets it: a second call does nothing.
// Registered with atexit right after startUp.
void shutDown();
