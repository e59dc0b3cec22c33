/*
 * Renders the counters of a finished run as text and writes them in one go. writeRunStats()
 * collects the lines in a single string through appendLine(), with fixed() formatting the two
 * fractional values, and passes the whole to writeLine(), whose result it returns. The rate is not
 * stored in RunStats but computed from it by gamesPerSecond().
 */
#include "program/run_stats.h"

#include <string>

#include "book/line_output.h"

namespace {

void appendLine(std::string& text, const char* name, const std::string& value) {
    text += name;
    text += ": ";
    text += value;
    text += '\n';
}

std::string fixed(double value, int decimals) {
    // snprintf bounds the text to this buffer, so a longer number would be cut rather than overrun
    // it.
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.*f", decimals, value);
    return digits;
}

}  // namespace

double gamesPerSecond(const RunStats& stats) {
    // The test keeps a run of zero seconds from dividing by zero. Example: 1500 games in 0.5
    // seconds give 3000.
    return stats.seconds > 0 ? static_cast<double>(stats.gamesRead) / stats.seconds : 0;
}

bool writeRunStats(const RunStats& stats, FILE* stream) {
    std::string text;
    appendLine(text, "games-read", std::to_string(stats.gamesRead));
    appendLine(text, "games-printed", std::to_string(stats.gamesPrinted));
    appendLine(text, "duplicates", std::to_string(stats.duplicates));
    appendLine(text, "under-30-plies", std::to_string(stats.under30Plies));
    appendLine(text, "sampled-out", std::to_string(stats.sampledOut));
    appendLine(text, "cut-at-illegal-move", std::to_string(stats.cutAtIllegalMove));
    appendLine(text, "left-out", std::to_string(stats.leftOut));
    appendLine(text, "not-chosen", std::to_string(stats.notChosen));
    appendLine(text, "unrecognized-characters", std::to_string(stats.unrecognizedCharacters));
    appendLine(text, "annotations-silenced", std::to_string(stats.annotationsSilenced));
    appendLine(text, "plies-printed", std::to_string(stats.pliesPrinted));
    appendLine(text, "bytes-read", std::to_string(stats.bytesRead));
    appendLine(text, "games-remembered", std::to_string(stats.gamesRemembered));
    appendLine(text, "filter-bytes", std::to_string(stats.filterBytes));
    appendLine(text, "seconds", fixed(stats.seconds, 3));
    appendLine(text, "games-per-second", fixed(gamesPerSecond(stats), 0));
    // One write, without the last line feed, which writeLine adds: the lines stay together when
    // other diagnostics share the stream.
    return writeLine(stream, text.data(), text.size() - 1);
}
