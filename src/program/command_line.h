#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "program/settings.h"

// What a run does once its command line has been read.
enum class RunAction {
    ReadGames,     // read the named files
    PrintHelp,     // --help
    PrintVersion,  // --version
    UsageError,    // no file name, a switch without its value word, or a value refused
};

// CommandLine: what the words of a command line ask for. Reading it writes nothing, so that it can
// be read before the engine's start-up and again by the driver.
struct CommandLine {
    RunAction action = RunAction::UsageError;
    Settings settings;
    // For ReadGames: the input files in the order given, every word that is neither an option nor
    // an option's value (all words after "--").
    std::vector<const char*> fileNames;
    // The unknown switches in order, as reported after "Unrecognized switch : ": the letter of a
    // single-letter switch (nothing for a bare "-"), the whole word of a long option.
    std::vector<std::string> unrecognized;
    // For a UsageError from a value an option does not take: the line that says so.
    std::string refusedValue;
};

// The line written when the command line names no file.
inline constexpr const char* UsageLine = "Usage: gamesift -s <sample> -p <max ply> pgn_file";

// The value of a -p, -s or --remember word (and of GAMESIFT_THREADS): leading white space, one
// sign, decimal digits up to the first other character; 0 when there are no digits; clamped to
// the 32-bit range.
int parseSwitchValue(const char* word);

// Reads the words after argv[0]. Switches and options may stand before and after the files; "--"
// ends them, every later word being a file. --help and --version end the reading where they
// stand.
CommandLine readCommandLine(int argc, const char* const* argv);

// Whether the run needs the engine's start-up: help and version are answered without it, so they
// touch no data file.
bool needsStartUp(const CommandLine& commandLine);

// Writes what the command line alone gives: a report on err for every unrecognized switch, then
// the usage line (or the line refusing an option's value) (err), the help text or the version
// (out). Returns the exit status when the run
// ends there (-1 for a usage error, 0 for help and version, 1 when they could not be written), or
// nothing when the games are to be read.
std::optional<int> answerCommandLine(const CommandLine& commandLine, FILE* out, FILE* err);

// The text --help writes (without its final line feed).
const char* helpText();
