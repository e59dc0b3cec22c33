#pragma once

#include <string>
#include <string_view>

// Read failures travel from the sources through the chunk queue and the readers to the writer as
// one int: an errno value, or a code handed out here for a failure that needs words of its own
// (which damage a compressed file shows, and in which member). A code stays valid for the
// process's life; any thread may hand one out or read one.

// A new code for that text (e.g. `zip member "b.pgn": CRC mismatch`).
int describedFailure(std::string_view text);

// What a failure says after "read error: ": the text of a described failure, else the system's
// text of the errno value.
std::string readFailureText(int failure);
