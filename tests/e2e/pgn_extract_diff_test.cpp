// gamesift's move lines beside pgn-extract's SAN for the same games of a real collection.
//
// Both programs see the file; pgn-extract writes the first 40 plies of the main line of every
// game of at least 30 plies that it accepts, gamesift its book source with -p 40. A printed game
// is looked for among pgn-extract's games with its description (built from pgn-extract's tags
// exactly as gamesift builds it), and compared move by move. Every printed game must fall into
// one of these classes, each counted:
// - identical;
// - differing only where gamesift disambiguates by movement rules alone: where the other piece is
//   pinned it writes "Nbd2" and pgn-extract "Nd2";
// - the moves of a game of pgn-extract's under another description: the two programs read the
//   game's tags or result otherwise (a result token that is not the Result tag, a tag value with
//   quotes inside, or one without its closing quote, which takes in the next game's tags);
// - not in pgn-extract's output at all: a game pgn-extract refuses, which is not compared.
// A printed game whose description pgn-extract gives with other moves, and one that holds the
// moves of a game from a set-up position, fail the test. pgn-extract's games that gamesift does
// not print (duplicates, games lost to the reading rules, games left out) are counted.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "book/description.h"
#include "chess/board.h"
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

// One game of pgn-extract's output.
struct ReferenceGame {
    std::string description;      // the description gamesift would give it
    std::string bareDescription;  // the same without the result
    SanList moves;
    bool setUp = false;  // it has a FEN tag: played from another position
    bool used = false;   // a printed game was found to be this one
};

// Reads pgn-extract's output: tag lines, a blank line, one line of moves (empty for a game from a
// set-up position whose moves all lie past the ply limit), a blank line.
static std::vector<ReferenceGame> readReference(const std::string& text) {
    std::vector<ReferenceGame> games;
    std::istringstream in(text);
    std::string line;
    PgnTagList tags;
    std::string result;
    bool inTags = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '[') {
            inTags = true;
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
            tags.append(name.c_str(), value.c_str());
            continue;
        }
        if (line.empty() && inTags) {
            inTags = false;
            if (!std::getline(in, line)) line.clear();
            if (!line.empty() && line.back() == '\r') line.pop_back();
            char description[DescriptionBufferSize];
            buildDescription(&tags, result.c_str(), description);
            char bare[DescriptionBufferSize];
            buildDescription(&tags, "*", bare);
            games.push_back(
                {description, bare, splitWords(line), findTag(&tags, "FEN") != nullptr});
            tags.clear();
            result.clear();
        }
    }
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

// The moves with the disambiguation of piece moves dropped ("Nbd2" as "Nd2"): games that differ
// only by pins read the same.
static std::string looseMoves(const SanList& moves) {
    std::string text;
    for (const std::string& san : moves) {
        std::string loose = san;
        if (std::string("NBRQK").find(san[0]) != std::string::npos) {
            // The target is the last square named; between the letter and it, only a capture.
            size_t target = san.size();
            for (size_t i = san.size(); i-- > 1;) {
                if (san[i - 1] >= 'a' && san[i - 1] <= 'h' && san[i] >= '1' && san[i] <= '8') {
                    target = i - 1;
                    break;
                }
            }
            if (target < san.size()) {
                const bool capture = san.find('x') < target;
                loose = san.substr(0, 1) + (capture ? "x" : "") + san.substr(target);
            }
        }
        text += loose + " ";
    }
    return text;
}

// What the comparison found, game by game.
struct Comparison {
    int printed = 0;
    int identical = 0;
    int pinGames = 0;
    int pinPlies = 0;
    int describedOtherwise = 0;  // the moves of a game of pgn-extract's under another description
    int notInReference = 0;      // pgn-extract refused the game
    int referenceGames = 0;
    int referenceNotPrinted = 0;       // not set up, never found among the printed games
    int referenceSetUpNotPrinted = 0;  // from a set-up position, never printed
    std::vector<std::string> unexplained;
};

// The unused game among `candidates` of `reference` that `game` is: identical, or differing
// only by pins (counted in `found`); marked as used. Null when there is none.
static ReferenceGame* findAmong(const PrintedGame& game, const std::vector<std::size_t>& candidates,
                                std::vector<ReferenceGame>& reference, Comparison& found) {
    for (std::size_t index : candidates) {
        ReferenceGame& candidate = reference[index];
        if (!candidate.used && candidate.moves == game.moves) {
            candidate.used = true;
            ++found.identical;
            return &candidate;
        }
    }
    for (std::size_t index : candidates) {
        ReferenceGame& candidate = reference[index];
        int plies = 0;
        if (!candidate.used && differsOnlyByPins(game.moves, candidate.moves, plies)) {
            candidate.used = true;
            ++found.pinGames;
            found.pinPlies += plies;
            return &candidate;
        }
    }
    return nullptr;
}

// A printed description without its result: the last group in parentheses, before the ECO code
// in brackets if there is one.
static std::string withoutResult(const std::string& description) {
    std::string head = description;
    std::string eco;
    if (!head.empty() && head.back() == ']') {
        const size_t open = head.rfind(" [");
        if (open == std::string::npos) return description;
        eco = head.substr(open);
        head.erase(open);
    }
    if (!head.empty() && head.back() == ')') {
        const size_t open = head.rfind(" (");
        if (open != std::string::npos) head.erase(open);
    }
    return head + eco;
}

static std::string joined(const SanList& moves) {
    std::string text;
    for (const std::string& san : moves) text += san + " ";
    return text;
}

static Comparison compare(const std::vector<PrintedGame>& printed,
                          std::vector<ReferenceGame>& reference) {
    Comparison found;
    std::map<std::string, std::vector<std::size_t>> byDescription;
    std::map<std::string, std::vector<std::size_t>> byBareDescription;
    std::map<std::string, std::vector<std::size_t>> byMoves;
    for (std::size_t i = 0; i < reference.size(); ++i) {
        byDescription[reference[i].description].push_back(i);
        byBareDescription[reference[i].bareDescription].push_back(i);
        byMoves[looseMoves(reference[i].moves)].push_back(i);
    }
    found.printed = static_cast<int>(printed.size());
    found.referenceGames = static_cast<int>(reference.size());
    for (const PrintedGame& game : printed) {
        const auto described = byDescription.find(game.description);
        const auto same = byMoves.find(looseMoves(game.moves));
        ReferenceGame* match = nullptr;
        if (described != byDescription.end())
            match = findAmong(game, described->second, reference, found);
        if (match == nullptr && same != byMoves.end()) {
            // Counted apart from the games found under their own description.
            Comparison elsewhere;
            match = findAmong(game, same->second, reference, elsewhere);
            if (match != nullptr) ++found.describedOtherwise;
        }
        if (match == nullptr) {
            // A game cut short, or one that took in moves it never played, is described with
            // another result.
            const auto bare = byBareDescription.find(withoutResult(game.description));
            if (bare != byBareDescription.end()) {
                found.unexplained.push_back(
                    game.description + "\n  gamesift:    " + joined(game.moves) +
                    "\n  pgn-extract: " + joined(reference[bare->second.front()].moves));
            } else if (same != byMoves.end()) {
                found.unexplained.push_back(game.description +
                                            ": the moves of a game taken before");
            } else {
                ++found.notInReference;
            }
        } else if (match->setUp) {
            found.unexplained.push_back(game.description + ": played from a set-up position");
        }
    }
    for (const ReferenceGame& game : reference) {
        if (game.used) continue;
        ++(game.setUp ? found.referenceSetUpNotPrinted : found.referenceNotPrinted);
    }
    return found;
}

// Runs both programs on the corpus file `name` and compares their games.
static void compareOn(const char* name) {
    const std::string path = std::string(GAMESIFT_CORPUS_DIR) + "/" + name;
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no corpus at " << path;
    if (!std::filesystem::exists(PgnExtract)) GTEST_SKIP() << "pgn-extract is not installed";

    const std::string dir = makeTempDirectory();
    const std::string referencePath = dir + "/reference.pgn";
    ProgramRun run = runProgram(
        PgnExtract, {"-s", "-C", "-N", "-V", "-pl30", "--plylimit", "40", "--nomovenumbers",
                     "--noresults", "-w", "100000", "-o", referencePath, path});
    ASSERT_EQ(run.status, 0) << run.err;
    std::ifstream referenceFile(referencePath, std::ios::binary);
    std::stringstream referenceText;
    referenceText << referenceFile.rdbuf();
    std::vector<ReferenceGame> reference = readReference(referenceText.str());
    removeTree(dir);

    ProgramRun book = runProgram(GAMESIFT_BINARY, {"-p", "40", path});
    ASSERT_EQ(book.status, 0);
    const Comparison found = compare(readBookSource(book.out), reference);

    std::printf(
        "%s: printed %d: identical %d, differing only by pinned-piece disambiguation %d (%d "
        "plies), the moves of a game described otherwise %d, not in pgn-extract's output %d; "
        "pgn-extract's games %d, not printed %d, from a set-up position and not printed %d\n",
        name, found.printed, found.identical, found.pinGames, found.pinPlies,
        found.describedOtherwise, found.notInReference, found.referenceGames,
        found.referenceNotPrinted, found.referenceSetUpNotPrinted);
    EXPECT_GT(found.identical, 0);
    EXPECT_TRUE(found.unexplained.empty()) << found.unexplained.size() << " games differ, first:\n"
                                           << found.unexplained.front();
}

TEST(PgnExtractDifferenceTest, MoveLinesAgreeOnMasters) { compareOn("masters.pgn"); }

// Comments, variations, glyphs, games from set-up positions, tags and results written loosely.
TEST(PgnExtractDifferenceTest, MoveLinesAgreeOnAnnotatedGames) { compareOn("annotated.pgn"); }
