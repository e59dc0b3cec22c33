#include "program/command_line.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include "book/line_output.h"
#include "program/driver.h"
#include "program/version.h"

namespace {

constexpr const char* HelpText =
    R"(Usage: gamesift -s <sample> -p <max ply> pgn_file
       gamesift --help | --version

Reads the chess games of a PGN file, replays every game with full legality
checking and writes the games it keeps to standard output as the source of an
opening book. A game is kept when its moves are new (no repeat of an earlier
game), it has at least 30 half-moves and the sampling picks it. The file may be
compressed (gzip, bzip2, xz, zstd) or an archive (zip, tar) of PGN files, told
by its first bytes; a pipe too.

Switches and options, before the file name, in any order (the last value wins):
  -p <max ply>      most half-moves printed per game (default 40)
  -s <sample>       percentage of the eligible games printed (default 0, which
                    prints all; 100 or more prints all, a negative value none)
  --stats           after the run, write what became of the games to standard
                    error, one "name: value" line each
  --no-progress     draw no progress line (one status line is drawn on standard
                    error when it is a terminal, standard output is not, and the
                    run takes a while)
  --quiet           no diagnostics about standard annotations: numeric glyphs
                    ($1) and move suffixes (!, ?, !!, ??, !?, ?!)
  --remember <n>    games the duplicate filter remembers (default 65535; 0 or a
                    negative value: every game)
  --help            write this help to standard output and exit
  --version         write the version to standard output and exit
A switch is read by its letter alone (-p, -ply and -p40 all mean -p). A value is
always the next word, read as a decimal number. An unknown switch is reported
on standard error and skipped.

Output: for every kept game, the line "-", a description from its tags and
result, and its moves in SAN on lines of at most 74 columns. A game cut at an
illegal move also gives the line "Illegal move: <move>" on both streams.
Diagnostics go to standard error, one line each.

Exit status:
  0    the whole file was read
  1    reading the file (also a damaged compressed one) or writing the output
       failed
  255  no file name, a switch without its value, or a file that cannot be opened

Environment:
  GAMESIFT_THREADS  threads that read the games (1: read, replay and write on
                    one thread; unset: as many as the processors)

Files:
  position.bin      the engine's position-learning file, kept beside the
                    executable; a problem with it costs a warning, nothing more)";

// The long options: whole words after "--", matched exactly.
enum class LongOption { Help, Version, Stats, NoProgress, Remember, Quiet };

struct LongOptionName {
    std::string_view word;
    LongOption option;
};

constexpr LongOptionName LongOptions[] = {
    {"--help", LongOption::Help},         {"--version", LongOption::Version},
    {"--stats", LongOption::Stats},       {"--no-progress", LongOption::NoProgress},
    {"--remember", LongOption::Remember}, {"--quiet", LongOption::Quiet},
};

const LongOptionName* findLongOption(std::string_view word) {
    for (const LongOptionName& name : LongOptions) {
        if (name.word == word) return &name;
    }
    return nullptr;
}

// A count of remembered games: 0 and negative values mean no limit.
uint32_t rememberedGames(const char* word) {
    const int value = parseSwitchValue(word);
    return value > 0 ? static_cast<uint32_t>(value) : RememberEveryGame;
}

// Writes one text as a line on out; on failure says why on err (not for a reader that went
// away) and gives the exit status 1.
int writeAnswer(FILE* out, FILE* err, const char* head, const char* text) {
    if (writeLine(out, head, text)) return 0;
    if (errno != EPIPE) writeLine(err, "write error: ", std::strerror(errno));
    return 1;
}

}  // namespace

CommandLine readCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    // A run without argv[0] is a run without arguments.
    if (argv == nullptr || argc < 2) return line;
    int i = 1;
    for (; i < argc && argv[i] != nullptr && argv[i][0] == '-'; ++i) {
        const char* word = argv[i];
        // The value of -p, -s and --remember is the next word, whatever it looks like.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (word[1] == '-') {
            const LongOptionName* name = findLongOption(word);
            if (name == nullptr) {
                line.unrecognized.emplace_back(word);
                continue;
            }
            switch (name->option) {
                case LongOption::Help:
                    line.action = RunAction::PrintHelp;
                    return line;
                case LongOption::Version:
                    line.action = RunAction::PrintVersion;
                    return line;
                case LongOption::Stats:
                    line.settings.stats = true;
                    break;
                case LongOption::NoProgress:
                    line.settings.progress = false;
                    break;
                case LongOption::Quiet:
                    line.settings.quiet = true;
                    break;
                case LongOption::Remember:
                    if (value == nullptr) return line;
                    line.settings.rememberedGames = rememberedGames(value);
                    ++i;
                    break;
            }
        } else if (word[1] == 'p' || word[1] == 's') {
            if (value == nullptr) return line;
            (word[1] == 'p' ? line.settings.maxPly : line.settings.samplePercent) =
                parseSwitchValue(value);
            ++i;
        } else {
            // Only the letter counts; a bare "-" has none.
            line.unrecognized.emplace_back(word + 1, word[1] == '\0' ? 0 : 1);
        }
    }
    if (i < argc && argv[i] != nullptr) {
        line.action = RunAction::ReadGames;
        line.fileName = argv[i];
    }
    return line;
}

bool needsStartUp(const CommandLine& commandLine) {
    return commandLine.action != RunAction::PrintHelp &&
           commandLine.action != RunAction::PrintVersion;
}

std::optional<int> answerCommandLine(const CommandLine& commandLine, FILE* out, FILE* err) {
    for (const std::string& name : commandLine.unrecognized) {
        writeLine(err, "Unrecognized switch : ", name.c_str());
    }
    switch (commandLine.action) {
        case RunAction::ReadGames:
            return std::nullopt;
        case RunAction::PrintHelp:
            return writeAnswer(out, err, "", HelpText);
        case RunAction::PrintVersion:
            return writeAnswer(out, err, "gamesift ", GamesiftVersion);
        case RunAction::UsageError:
            break;
    }
    writeLine(err, UsageLine);
    return -1;
}

const char* helpText() { return HelpText; }
