/*
 * Turns the words of argv into a CommandLine and answers the runs that read no games.
 * readCommandLine walks the words once from left to right and stores each value as it meets it, so
 * a later one overwrites an earlier one. The action becomes ReadGames only after the whole walk
 * and only with a file name, so a walk that breaks off never starts a reading run.
 * answerCommandLine then takes the result: it reports the skipped switches, and either tells the
 * caller to go on or prints an answer and gives the exit status.
 */
#include "program/command_line.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "book/line_output.h"
#include "book/option_text.h"
#include "book/selection.h"
#include "platform/char_class.h"
#include "program/version.h"

namespace {

// A raw string: quotes and line breaks stand as typed, but a closing parenthesis directly followed
// by a double quote would end it early. The defaults and option names in it are plain text, so a
// change to the settings or to the option tables has to be repeated here by hand.
constexpr const char* HelpText =
    R"(Usage: gamesift -s <sample> -p <max ply> pgn_file
       gamesift --help | --version

Reads the chess games of a PGN file, replays every game with full legality
checking and writes the games it keeps to standard output as the source of an
opening book. A game is kept when its tags pass the options that choose games,
its moves are new (no repeat of an earlier game), it has at least 30 half-moves
(--min-plies) and the sampling picks it. The file may be compressed (gzip,
bzip2, xz, zstd) or an archive (zip, tar) of PGN files, told by its first bytes;
a pipe too. Several files are read in the order given as one stream of games,
exactly as one file holding their texts one after another (cat a b): one
duplicate filter and one sampling over them all; each file's format is told on
its own, and compressed files are decoded ahead on threads of their own.

Switches and options, before, between or after the files, in any order (the
last value wins); "--" ends them, every later word being a file:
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
  --no-source       write no book source to standard output (for a run that
                    wants only the files below)
  --pgn <file>      write the kept games to <file> as PGN in export format:
                    tags, moves up to the game's end or its first illegal move,
                    result ("*" for a game cut at an illegal move)
  --polyglot <file> write a Polyglot opening book (.bin) of the kept games'
                    first <max ply> half-moves to <file>, as polyglot make-book
                    would make it of those games
  --min-game <n>    book: moves played in fewer than <n> games are left out
                    (default 3)
  --min-score <n>   book: moves that scored less than <n> percent of the points
                    are left out (default 0)
  --only-white      book: only the moves of positions with White to move
  --only-black      book: only the moves of positions with Black to move (of
                    the two, the last given counts)
  --uniform         book: every move weighs 1 rather than its points
  --book-memory <mb>
                    megabytes the book's moves take in memory before they go to
                    temporary files beside the book (default 256)
  --min-plies <n>   shortest game kept, in half-moves (default 30; 0 keeps games
                    of any length)
  --locations       begin every diagnostic on standard error with "NAME:LINE: ":
                    the input file's name (in an archive, the member's) and the
                    line it is about (of the decompressed text); the "Illegal
                    move: " line on standard output stays as it is
  --help            write this help to standard output and exit
  --version         write the version to standard output and exit
A switch is read by its letter alone (-p, -ply and -p40 all mean -p). A value is
always the next word; that of -p, -s, --remember, --min-game, --min-score and
--book-memory is read as a decimal number. An unknown switch is reported on
standard error and skipped.

Choosing games by their tags (a game must pass every option given; one that
does not is read, not replayed, and seen by neither the duplicate filter nor
the sampling; a value an option does not take ends the run with status 255):
  --min-elo <n>     WhiteElo and BlackElo both numbers of at least n
  --time-control <classes>
                    a comma list of bullet, blitz, rapid, classical and
                    correspondence, from the first period of TimeControl: base
                    seconds plus 40 times the increment ("300+2"; "40/7200"
                    counts 7200 for 40 moves) below 180 is bullet, below 480
                    blitz, below 1500 rapid, else classical; "-" or a day or
                    more per move ("1/86400") is correspondence; no tag, "?"
                    or an unreadable value passes no class
  --since <date>    played on or after date (YYYY, YYYY.MM or YYYY.MM.DD, also
                    with "-"), from Date, or UTCDate where Date is missing or
                    has no known year; a date with unknown parts ("2019.??.??")
                    passes only when every day it may stand for does
  --until <date>    played on or before date, in the same way
  --player <name>   White or Black is name, exactly (repeatable: any of them)
  --result <list>   a comma list of 1-0, 0-1 and 1/2-1/2: the Result tag
  --tag '<name> <op> <value>'
                    the first tag of that name compared with value (repeatable:
                    all of them): op is = != < <= > >= (as numbers when both
                    are decimal numbers, else as text, byte by byte) or ~
                    (value occurs in the tag); a game without the tag fails
  --eco <ranges>    a comma list of ECO codes and ranges (B20-B99,C60): the
                    ECO tag, or where there is none, the code of the game's
                    last position found in the ECO table

Output: for every kept game, the line "-", a description from its tags and
result, and its moves in SAN on lines of at most 74 columns. A game cut at an
illegal move also gives the line "Illegal move: <move>" on both streams.
Diagnostics go to standard error, one line each.

Exit status:
  0    every file was read to its end
  1    reading the file (also a damaged compressed one) or writing the output
       or a file of --pgn or --polyglot failed
  255  no file name, a switch without its value, a value an option does not
       take, or a file that cannot be opened (every file is opened before any
       is read; nothing is read when one cannot be))

Environment:
  GAMESIFT_THREADS  threads that read the games (1: read, replay and write on
                    one thread; unset: as many as the processors)

Files:
  position.bin      the engine's position-learning file, kept beside the
                    executable; a problem with it costs a warning, nothing more)";

// The long options: whole words after "--", matched exactly.
enum class LongOption {
    Help,
    Version,
    Stats,
    NoProgress,
    Remember,
    NoSource,
    Polyglot,
    Pgn,
    MinGame,
    MinScore,
    OnlyWhite,
    OnlyBlack,
    Uniform,
    BookMemory,
    Locations,
    Quiet,
};

// The word includes its two dashes, since it is compared with the whole word of the command line.
struct LongOptionName {
    std::string_view word;
    LongOption option;
};

// Each enumerator has one entry; one without an entry could not be reached from the command line.
// The order does not matter, as no word occurs twice. The options that choose games are not
// listed: readCommandLine tests for them first, so an entry for such a word would never be looked
// up.
constexpr LongOptionName LongOptions[] = {
    {"--help", LongOption::Help},
    {"--version", LongOption::Version},
    {"--stats", LongOption::Stats},
    {"--no-progress", LongOption::NoProgress},
    {"--remember", LongOption::Remember},
    {"--no-source", LongOption::NoSource},
    {"--polyglot", LongOption::Polyglot},
    {"--pgn", LongOption::Pgn},
    {"--min-game", LongOption::MinGame},
    {"--min-score", LongOption::MinScore},
    {"--only-white", LongOption::OnlyWhite},
    {"--only-black", LongOption::OnlyBlack},
    {"--uniform", LongOption::Uniform},
    {"--book-memory", LongOption::BookMemory},
    {"--locations", LongOption::Locations},
    {"--quiet", LongOption::Quiet},
};

// Whether a long option takes the next word as its value.
constexpr bool takesValue(LongOption option) {
    // Has to agree with the switch in readCommandLine. The null check on the value and the step
    // past it are made only for the options named here; a case that used the value without being
    // named could get a null pointer, and the value would then be read again as a word of its own.
    return option == LongOption::Remember || option == LongOption::Polyglot ||
           option == LongOption::Pgn || option == LongOption::MinGame ||
           option == LongOption::MinScore || option == LongOption::BookMemory;
}

// A count of half-moves for --min-plies: digits only.
std::optional<int> readPlyCount(const char* word) {
    // The cast below relies on getting no value above the INT32_MAX passed here.
    const std::optional<std::int64_t> value = readDigits(word, INT32_MAX);
    if (!value) return std::nullopt;
    return static_cast<int>(*value);
}

// The options that choose games, and --min-plies: each takes the next word as its value, which
// must be one it understands. False, with the line that says why, for a value refused.
bool readChoiceOption(CommandLine& line, std::string_view word, const char* value) {
    // Says what would have been accepted, and stays empty when the value was taken; both branches
    // report through it. It is only a view, so the text that apply returns has to outlast the
    // call.
    std::string_view expected;
    if (word == "--min-plies") {
        const std::optional<int> plies = readPlyCount(value);
        if (plies)
            line.settings.minPlies = *plies;
        else
            expected = "a number of half-moves in digits";
    } else {
        expected = line.settings.selection.apply(word, value);
    }
    if (expected.empty()) return true;
    // For "--min-plies abc" the finished line is: Bad value for --min-plies: "abc" (a number of
    // half-moves in digits). It is built once at most, because readCommandLine stops at the first
    // refusal.
    line.refusedValue = "Bad value for ";
    line.refusedValue += word;
    line.refusedValue += ": \"";
    line.refusedValue += value;
    line.refusedValue += "\" (";
    line.refusedValue += expected;
    line.refusedValue += ")";
    return false;
}

// Has to accept every word that readChoiceOption handles itself; a word missing here would go to
// the table of long options and be reported as unknown.
bool isChoiceOption(std::string_view word) {
    return word == "--min-plies" || Selection::isOption(word);
}

// Abbreviations and joined values do not match: "--stat" and "--min-game=3" both give null. A
// pointer returned is into the constant table and stays valid for the whole run.
const LongOptionName* findLongOption(std::string_view word) {
    for (const LongOptionName& name : LongOptions) {
        if (name.word == word) return &name;
    }
    return nullptr;
}

// A count of remembered games: 0 and negative values mean no limit.
uint32_t rememberedGames(const char* word) {
    // A word without digits reads as 0 and so also means every game: "500" gives 500, while "-5"
    // and "abc" both give RememberEveryGame.
    const int value = parseSwitchValue(word);
    return value > 0 ? static_cast<uint32_t>(value) : RememberEveryGame;
}

// Writes one text as a line on out; on failure says why on err (not for a reader that went
// away) and gives the exit status 1.
int writeAnswer(FILE* out, FILE* err, const char* head, const char* text) {
    if (writeLine(out, head, text)) return 0;
    // Relies on writeLine leaving the errno of the failed write. A closed pipe shows up as EPIPE
    // only when SIGPIPE has not ended the process first; the status is 1 then too, just without
    // the message.
    if (errno != EPIPE) writeLine(err, "write error: ", std::strerror(errno));
    return 1;
}

}  // namespace

// Skips leading white space, takes one optional sign and then digits up to the first other
// character, ignoring the rest: "40abc" gives 40, "abc" and "-" give 0. A number out of range ends
// at the nearest int. The word must not be null.
int parseSwitchValue(const char* word) {
    const char* p = word;
    while (isWhiteSpace(static_cast<unsigned char>(*p))) ++p;
    bool negative = false;
    // The sign is stepped over whichever it is, and only a minus sets the flag. A second sign is
    // no digit, so "--5" reads as 0.
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    int64_t value = 0;
    for (; isDigit(static_cast<unsigned char>(*p)); ++p) {
        value = value * 10 + (*p - '0');
        // The clamp is 2147483648, one above INT32_MAX, so that the magnitude of INT32_MIN still
        // fits. From there one more digit gives at most 21474836489, far inside int64_t, so a word
        // of any length cannot overflow. "99999999999" ends as 2147483647, and with a minus as
        // -2147483648.
        if (value > int64_t{INT32_MAX} + 1) value = int64_t{INT32_MAX} + 1;  // stays clamped
    }
    if (negative) value = -value;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int>(value);
}

// Returns early at a missing or refused value and at --help or --version; file names gathered
// until then do not make it a reading run. A value is taken before it is looked at as an option:
// in "-p --help" the second word is the value of -p, reads as 0, and no help is printed.
CommandLine readCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    // A run without argv[0] is a run without arguments.
    if (argv == nullptr || argc < 2) return line;
    bool optionsEnded = false;
    // A null pointer ends the words even when argc promises more.
    for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
        const char* word = argv[i];
        // An empty word has no dash and counts as a file name. After "--" a name such as "-x.pgn"
        // can be given.
        if (optionsEnded || word[0] != '-') {
            line.fileNames.push_back(word);
            continue;
        }
        // Tested before the long options, which would otherwise report "--" as unknown. Only the
        // first one is special; a second is a file name.
        if (std::string_view(word) == "--") {
            optionsEnded = true;
            continue;
        }
        // The value of -p, -s and the long options that take one is the next word, whatever it
        // looks like.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        // Reading word[1] is within bounds, since word[0] is a dash and at least the terminator
        // follows.
        if (word[1] == '-' && isChoiceOption(word)) {
            // The two failures differ in what is said later: a refused value has filled
            // refusedValue, a missing one has not and leads to the usage line.
            if (value == nullptr || !readChoiceOption(line, word, value)) return line;
            ++i;
        } else if (word[1] == '-') {
            const LongOptionName* name = findLongOption(word);
            if (name == nullptr) {
                // Only the word itself is skipped, as nothing tells whether a value follows:
                // "--foo 3 a.pgn" goes on with the files "3" and "a.pgn".
                line.unrecognized.emplace_back(word);
                continue;
            }
            if (takesValue(name->option)) {
                if (value == nullptr) return line;
                // The pointer to the value was taken before this step, so the cases below still
                // see the right word.
                ++i;
            }
            // There is no default, so that a compiler can warn when a new enumerator has no case.
            switch (name->option) {
                // Words after this one are not read, so a bad value behind it goes unnoticed,
                // while one before it has already ended the walk.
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
                case LongOption::Locations:
                    line.settings.locations = true;
                    break;
                case LongOption::Quiet:
                    line.settings.quiet = true;
                    break;
                case LongOption::Remember:
                    line.settings.rememberedGames = rememberedGames(value);
                    break;
                case LongOption::NoSource:
                    line.settings.source = false;
                    break;
                case LongOption::Polyglot:
                    line.settings.polyglotFile = value;
                    break;
                case LongOption::Pgn:
                    line.settings.pgnFile = value;
                    break;
                case LongOption::MinGame:
                    // Unlike --min-plies, this takes a word without digits, as 0, rather than
                    // refusing it.
                    line.settings.bookRules.minGame = parseSwitchValue(value);
                    break;
                case LongOption::MinScore:
                    line.settings.bookRules.minScore = parseSwitchValue(value);
                    break;
                case LongOption::OnlyWhite:
                    line.settings.bookRules.side = BookSide::White;
                    break;
                case LongOption::OnlyBlack:
                    line.settings.bookRules.side = BookSide::Black;
                    break;
                case LongOption::Uniform:
                    line.settings.bookRules.uniform = true;
                    break;
                case LongOption::BookMemory:
                    line.settings.bookMemoryMb = parseSwitchValue(value);
                    break;
            }
        } else if (word[1] == 'p' || word[1] == 's') {
            // Characters after the letter are not read as a value: "-p40 20 a.pgn" sets maxPly to
            // 20.
            if (value == nullptr) return line;
            (word[1] == 'p' ? line.settings.maxPly : line.settings.samplePercent) =
                parseSwitchValue(value);
            ++i;
        } else {
            // Only the letter counts; a bare "-" has none.
            line.unrecognized.emplace_back(word + 1, word[1] == '\0' ? 0 : 1);
        }
    }
    // Reached only when every word was read; options alone, such as a lone --stats, leave the
    // action unchanged.
    if (!line.fileNames.empty()) line.action = RunAction::ReadGames;
    return line;
}

// True for a usage error as well as for reading games; only the two plain answers do without the
// start-up.
bool needsStartUp(const CommandLine& commandLine) {
    return commandLine.action != RunAction::PrintHelp &&
           commandLine.action != RunAction::PrintVersion;
}

// An empty result means that the caller should go on and read the games; a number is the exit
// status of a run that is over. Unknown switches are reported first whatever the action, so they
// do not stop a run and also appear beside the help.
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
    // A refused value has its own explanation; without one the cause is a missing value or no file
    // name, and the general usage line is shown.
    writeLine(err, commandLine.refusedValue.empty() ? UsageLine : commandLine.refusedValue.c_str());
    // As an exit status only the low eight bits count, so -1 is seen as the 255 that the help text
    // names.
    return -1;
}

// The same constant text that --help prints; the caller must not free it.
const char* helpText() { return HelpText; }
