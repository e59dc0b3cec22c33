#include "bookgen/driver.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "bookgen/game_replay.h"
#include "bookgen/line_output.h"
#include "engine/eco/eco_table.h"
#include "pgn/char_class.h"
#include "pgn/tags.h"
#include "pgn/tokens.h"

namespace {

constexpr const char* UsageLine = "Usage: gamesift -s <sample> -p <max ply> pgn_file";

// RunState: what lives for the whole file.
struct RunState {
    const Settings& settings;
    FILE* out;
    FILE* err;
    ReplayRun replay;
};

// GameState: what the driver keeps for the game being read.
struct GameState {
    PgnTagList tags;  // one list for every game; emptied before each section
    char resultText[TokenBufferSize] = "";
    ReplayGame replay;
};

void startGame(RunState& run, GameState& game) {
    startReplay(run.replay, game.replay);
    game.resultText[0] = '\0';
    game.tags.clear();  // the previous game's tags go before the next section is read
}

// Called for each move token. Returns false when the move ends the game (it cannot be played).
bool playMove(RunState& run, GameState& game, const char* sanText) {
    return replayMove(run.replay, game.replay, sanText);
}

// Called once per game, after its last token.
void finishGame(RunState& run, GameState& game) {
    finishReplay(run.replay, game.replay, &game.tags, game.resultText);
}

void readMoveText(RunState& run, GameState& game, PgnInput& input) {
    char token[TokenBufferSize];
    for (;;) {
        switch (readToken(input, token, TokenBufferSize)) {
            case SanMove:
                if (!playMove(run, game, token)) return;
                break;
            case GameResult:
                std::memcpy(game.resultText, token, std::strlen(token) + 1);
                return;
            case Unrecognized:
                writeLine(run.err, "Unrecognized text: ", token);
                break;
            case EndOfInput:
                return;
            case MoveNumber:
            case Comment:
            case MateSign:
                break;
        }
    }
}

int usage(FILE* err) {
    writeLine(err, UsageLine, "");
    return -1;
}

// A name that opens but is a directory counts as one that cannot be opened.
int openPgnFile(const char* name) {
    int fd;
    do {
        fd = ::open(name, O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    struct stat info;
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

int parseSwitchValue(const char* word) {
    const char* p = word;
    while (isWhiteSpace(static_cast<unsigned char>(*p))) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    int64_t value = 0;
    for (; isDigit(static_cast<unsigned char>(*p)); ++p) {
        value = value * 10 + (*p - '0');
        if (value > int64_t{INT32_MAX} + 1) value = int64_t{INT32_MAX} + 1;  // stays clamped
    }
    if (negative) value = -value;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int>(value);
}

int readGames(PgnInput& input, const Settings& settings, FILE* out, FILE* err) {
    RunState run{settings, out, err, ReplayRun(settings.maxPly, settings.samplePercent, out, err)};
    GameState game;
    while (!input.atEnd() && !outputFailed(run.replay)) {
        startGame(run, game);
        skipToTagSection(input);
        readTags(input, game.tags);
        readMoveText(run, game, input);
        finishGame(run, game);
    }
    if (outputFailed(run.replay)) {
        // A reader that went away (a closed pipe) wants no more output and no complaint.
        if (run.replay.writeError != EPIPE)
            writeLine(err, "write error: ", std::strerror(run.replay.writeError));
        return 1;
    }
    if (input.failed()) {
        writeLine(err, "read error: ", std::strerror(input.error()));
        return 1;
    }
    return 0;
}

int runGamesift(int argc, const char* const* argv, FILE* out, FILE* err) {
    // The opening classification is loaded once start-up is done, before the command line is
    // read, and kept to the end of the run (its destruction empties ecoEntryPool).
    const EcoTable ecoTable;

    // A run without argv[0] is a run without arguments.
    if (argv == nullptr || argc < 2) return usage(err);

    Settings settings;
    int i = 1;
    for (; i < argc && argv[i] != nullptr && argv[i][0] == '-'; ++i) {
        char letter = argv[i][1];
        if (letter == 'p' || letter == 's') {
            if (i + 1 >= argc || argv[i + 1] == nullptr) return usage(err);
            int value = parseSwitchValue(argv[++i]);
            (letter == 'p' ? settings.maxPly : settings.samplePercent) = value;
        } else {
            const char switchLetter[2] = {letter, '\0'};
            writeLine(err, "Unrecognized switch : ", switchLetter);
        }
    }
    if (i >= argc || argv[i] == nullptr) return usage(err);

    const char* fileName = argv[i];
    int fd = openPgnFile(fileName);
    if (fd < 0) {
        writeLine(err, "file not found: ", fileName);
        return -1;
    }
    int status;
    {
        PgnInput input(fd);
        status = readGames(input, settings, out, err);
    }
    ::close(fd);
    return status;
}
