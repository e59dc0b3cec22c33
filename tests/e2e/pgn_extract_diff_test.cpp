// gamesift's move lines beside pgn-extract's SAN for the same games of a real collection.
//
// Both programs see masters.pgn; pgn-extract writes the first 40 plies of every game of at least
// 30 plies that it accepts, gamesift its book source with -p 40. Games are matched by their
// description line (built from pgn-extract's tags exactly as gamesift builds it) and compared move
// by move. One difference is expected and counted: gamesift disambiguates by movement rules alone,
// so where the other piece is pinned it writes "Nbd2" and pgn-extract "Nd2". Every other
// difference fails the test.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bookgen/description.h"
#include "chess/board.h"
#include "chess/geometry.h"
#include "chess/legality.h"
#include "chess/make_move.h"
#include "chess/movegen.h"
#include "e2e/run_program.h"
#include "notation/san_reader.h"

using SanList = std::vector<std::string>;

static const char* const PgnExtract = "/usr/games/pgn-extract";

static SanList splitWords(const std::string& line) {
    SanList words;
    std::istringstream in(line);
    std::string word;
    while (in >> word) words.push_back(word);
    return words;
}

// One game of pgn-extract's output, keyed by the description gamesift would give it.
struct ReferenceGame {
    SanList moves;
    bool used = false;
};

// Reads pgn-extract's output: tag lines, a blank line, one line of moves, a blank line.
static std::multimap<std::string, ReferenceGame> readReference(const std::string& text) {
    std::multimap<std::string, ReferenceGame> games;
    std::istringstream in(text);
    std::string line;
    PgnTagList* tags = new PgnTagList;
    std::string result;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (line[0] == '[') {
            size_t space = line.find(' ');
            size_t open = line.find('"');
            size_t close = line.rfind('"');
            if (space == std::string::npos || open == std::string::npos || close <= open) continue;
            std::string name = line.substr(1, space - 1);
            std::string value;
            for (size_t i = open + 1; i < close; ++i) {
                if (line[i] == '\\' && i + 1 < close) ++i;
                value += line[i];
            }
            if (name == "Result") result = value;
            tags->append(name.c_str(), value.c_str());
            continue;
        }
        char description[DescriptionBufferSize];
        buildDescription(tags, result.c_str(), description);
        games.emplace(description, ReferenceGame{splitWords(line)});
        delete tags;
        tags = new PgnTagList;
        result.clear();
    }
    delete tags;
    return games;
}

// One printed game of gamesift's output.
struct PrintedGame {
    std::string description;
    SanList moves;
};

static std::vector<PrintedGame> readBookSource(const std::string& text) {
    std::vector<PrintedGame> games;
    std::istringstream in(text);
    std::string line;
    enum { Between, Description, Moves } state = Between;
    while (std::getline(in, line)) {
        if (line == "-") {
            games.emplace_back();
            state = Description;
        } else if (line.rfind("Illegal move: ", 0) == 0) {
            state = Between;
        } else if (state == Description) {
            games.back().description = line;
            state = Moves;
        } else if (state == Moves) {
            for (std::string& word : splitWords(line)) games.back().moves.push_back(word);
        }
    }
    return games;
}

// True when `ours` is `theirs` with one or two disambiguating characters after the piece letter.
static bool onlyExtraDisambiguation(const std::string& ours, const std::string& theirs) {
    if (ours.size() <= theirs.size() || ours.size() > theirs.size() + 2) return false;
    if (ours[0] != theirs[0] || std::string("NBRQK").find(ours[0]) == std::string::npos)
        return false;
    size_t extra = ours.size() - theirs.size();
    for (size_t i = 1; i <= extra; ++i) {
        char c = ours[i];
        if (!((c >= 'a' && c <= 'h') || (c >= '1' && c <= '8'))) return false;
    }
    return ours.substr(extra + 1) == theirs.substr(1);
}

// Replays `ours` and checks that at every ply where the texts differ the difference is only a
// disambiguation that a pin makes unnecessary: exactly one legal move of that piece reaches the
// square. Counts those plies.
static bool differsOnlyByPins(const SanList& ours, const SanList& theirs, int& pinnedPlies) {
    if (ours.size() != theirs.size()) return false;
    Board board;
    for (size_t ply = 0; ply < ours.size(); ++ply) {
        ColorType side = static_cast<ColorType>(board.sideToMove);
        Move move = readSan(board, side, ours[ply].c_str());
        if (move.from == InvalidSquare) return false;
        if (ours[ply] != theirs[ply]) {
            if (!onlyExtraDisambiguation(ours[ply], theirs[ply])) return false;
            Move moves[MaxMoves];
            int count = MoveGenerator(board).generateAllMoves(moves);
            int legal = 0;
            for (int i = 0; i < count; ++i) {
                if (moves[i].to == move.to && moves[i].movedPiece == move.movedPiece &&
                    isLegal(board, moves[i].from, moves[i].to))
                    ++legal;
            }
            if (legal != 1) return false;
            ++pinnedPlies;
        }
        doMove(board, move);
    }
    return true;
}

TEST(PgnExtractDifferenceTest, MoveLinesAgreeOnMasters) {
    const std::string masters = std::string(GAMESIFT_CORPUS_DIR) + "/masters.pgn";
    if (!std::filesystem::exists(masters)) GTEST_SKIP() << "no corpus at " << masters;
    if (!std::filesystem::exists(PgnExtract)) GTEST_SKIP() << "pgn-extract is not installed";
    initMasks();
    initGeometry();

    const std::string dir = makeTempDirectory();
    const std::string referencePath = dir + "/reference.pgn";
    ProgramRun reference = runProgram(
        PgnExtract, {"-s", "-C", "-N", "-V", "-pl30", "--plylimit", "40", "--nomovenumbers",
                     "--noresults", "-w", "100000", "-o", referencePath, masters});
    ASSERT_EQ(reference.status, 0) << reference.err;
    std::ifstream referenceFile(referencePath, std::ios::binary);
    std::stringstream referenceText;
    referenceText << referenceFile.rdbuf();
    std::multimap<std::string, ReferenceGame> referenceGames = readReference(referenceText.str());
    removeTree(dir);

    ProgramRun book = runProgram(GAMESIFT_BINARY, {"-p", "40", masters});
    ASSERT_EQ(book.status, 0);
    std::vector<PrintedGame> printed = readBookSource(book.out);

    int compared = 0, identical = 0, pinGames = 0, pinPlies = 0, unmatched = 0;
    std::vector<std::string> unexplained;
    for (const PrintedGame& game : printed) {
        auto [first, last] = referenceGames.equal_range(game.description);
        if (first == last) {
            ++unmatched;  // pgn-extract refused the game, or its tags tell it otherwise
            continue;
        }
        ++compared;
        ReferenceGame* match = nullptr;
        for (auto it = first; it != last && match == nullptr; ++it) {
            if (!it->second.used && it->second.moves == game.moves) match = &it->second;
        }
        if (match != nullptr) {
            match->used = true;
            ++identical;
            continue;
        }
        for (auto it = first; it != last && match == nullptr; ++it) {
            int plies = 0;
            if (!it->second.used && differsOnlyByPins(game.moves, it->second.moves, plies)) {
                match = &it->second;
                pinPlies += plies;
            }
        }
        if (match != nullptr) {
            match->used = true;
            ++pinGames;
            continue;
        }
        if (unexplained.size() < 10) {
            std::string theirs;
            for (const std::string& s : first->second.moves) theirs += s + " ";
            std::string ours;
            for (const std::string& s : game.moves) ours += s + " ";
            unexplained.push_back(game.description + "\n  gamesift:    " + ours +
                                  "\n  pgn-extract: " + theirs);
        } else {
            unexplained.push_back(game.description);
        }
    }

    std::printf(
        "printed %zu, compared %d: identical %d, differing only by pinned-piece "
        "disambiguation %d (%d plies), not found in pgn-extract's output %d\n",
        printed.size(), compared, identical, pinGames, pinPlies, unmatched);
    EXPECT_GT(compared, 0);
    EXPECT_TRUE(unexplained.empty()) << unexplained.size() << " games differ, first:\n"
                                     << unexplained.front();
}
