#pragma once

// Stand-in for the engine's modal message boxes: one line on standard error,
// "Title: text" (just the text when the title is empty), flushed at once, never blocking.
void showMessageBox(const char* title, const char* text);
