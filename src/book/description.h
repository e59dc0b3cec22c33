#pragma once

#include "pgn/tags.h"

// The description line holds at most this many bytes, terminator included.
constexpr int DescriptionBufferSize = 256;

// Builds the game's one-line description from its tags and its result text into `out`
// (DescriptionBufferSize bytes): "; ", the players (or opening and source), event, site, round,
// year, result and ECO code. A longer text is cut to its first 255 characters, and a line end
// inside a value becomes a blank so that the description stays one line. Returns its length.
int buildDescription(const PgnTagList* tags, const char* resultText, char* out);
