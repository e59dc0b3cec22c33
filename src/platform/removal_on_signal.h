#pragma once

// Names of files the program is writing under a temporary name, removed when a signal ends it
// (a closed pipe, an interrupt, a termination, an input file cut short while it was mapped)
// before the files were done: the program still ends by that signal. A signal whose action is to
// be ignored stays ignored. The removal on any other way out is the owner's.

// Adds name to those removed on such a signal; false when no more fit (the file is then not
// removed on a signal).
bool removeOnSignal(const char* name);
// Takes name back, once the file is done or removed.
void keepOnSignal(const char* name);
