// randgames COUNT SEED [MAXPLY] [--weighted]: writes COUNT distinct random legal games as PGN on
// standard output, for scale tests. Each game plays uniformly chosen legal moves for a length drawn
// from [min(30, MAXPLY), MAXPLY] (MAXPLY 80 by default); a game that is mated or stalemated earlier
// ends there with its result, one that ends before that lower bound is thrown away and drawn
// again. Games are distinct by the exclusive or of the position codes they pass through (the
// signature by which gamesift recognises repeats). The same COUNT, SEED and MAXPLY always give
// the same file. With --weighted, moves are drawn with weights that make the mix of moves look
// like played games (captures, recaptures, pawn and minor-piece moves, castling; few king walks
// and few pieces left where they are taken), for the training run of a profile-guided build.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "chess/board.h"
#include "chess/legality.h"
#include "chess/make_move.h"
#include "chess/movegen.h"
#include "chess/square_names.h"

namespace {

// Whether the side to move has a legal move.
bool hasLegalMove(Board& board) {
    Move all[MaxMoves];
    const int n = MoveGenerator(board).generateAllMoves(all);
    for (int i = 0; i < n; ++i)
        if (isLegal(board, all[i].from, all[i].to)) return true;
    return false;
}

// A small generator with a fixed sequence on every platform (splitmix64).
struct Random {
    uint64_t state;
    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
};

// SAN without the check mark. Disambiguation counts every piece of the kind that reaches the
// square by the movement rules, pinned or not, so the text is never ambiguous to a reader that
// ignores pins.
std::string sanOf(const Board& board, const Move& m) {
    if (m.moveType == KCastle) return "O-O";
    if (m.moveType == QCastle) return "O-O-O";
    const bool capture = m.capturedPiece != Empty || m.moveType == EnPassant;
    std::string san;
    const PieceType moved = m.movedPiece;
    if (moved == Pawn) {
        if (capture) {
            san += fileLetter(m.from);
            san += 'x';
        }
    } else {
        san += pieceLetter(moved);
        Square reaching[MaxReaching];
        const int n = piecesReaching(board, m.to, board.sideToMove, reaching);
        bool rival = false, sameFile = false, sameRank = false;
        for (int i = 0; i < n; ++i) {
            const Square sq = reaching[i];
            if (sq == m.from || typeOf(board.contents[sq]) != moved) continue;
            rival = true;
            sameFile |= fileOf(sq) == fileOf(m.from);
            sameRank |= rankOf(sq) == rankOf(m.from);
        }
        if (rival && (!sameFile || sameRank)) san += fileLetter(m.from);
        if (rival && sameFile) san += rankDigit(m.from);
        if (capture) san += 'x';
    }
    san += fileLetter(m.to);
    san += rankDigit(m.to);
    if (m.moveType == Promotion) {
        san += '=';
        san += pieceLetter(m.promotion);
    }
    return san;
}

// One game: its SAN texts, its result and its signature.
struct Game {
    std::vector<std::string> moves;
    const char* result = "*";
    uint64_t signature = 0;
};

// A uniformly chosen legal move, or NullMove when there is none: candidates are drawn from the
// move list without replacement until one is legal, so legality is asked a few times per ply.
Move randomLegalMove(Random& random, Board& board) {
    Move moves[MaxMoves];
    int n = MoveGenerator(board).generateAllMoves(moves);
    while (n > 0) {
        const int i = random.below(n);
        if (isLegal(board, moves[i].from, moves[i].to)) return moves[i];
        moves[i] = moves[--n];
    }
    return NullMove;
}

// Rough piece values, by PieceType, for the weights.
constexpr int Value[8] = {0, 1, 3, 3, 5, 9, 0, 0};

// How much more often than others a move is drawn: a greedy player's preferences, one ply deep.
int weightOf(Board& board, const Move& m, int ply) {
    if (m.moveType == KCastle || m.moveType == QCastle) return 400;
    const PieceType moved = m.movedPiece;
    int weight = moved == Pawn                        ? 30
                 : moved == Knight || moved == Bishop ? 25
                 : moved == King                      ? 3
                                                      : 12;
    if (ply < 20 && (moved == Rook || moved == Queen)) weight /= 3;
    const int gain = m.moveType == EnPassant ? 1 : Value[m.capturedPiece];
    Board after = board;
    doMove(after, m);
    const bool exposed = after.isAttacked(m.to, after.sideToMove);
    const int risk = exposed ? Value[moved] : 0;
    if (gain > risk)
        weight += 150 * (gain - risk);
    else if (gain > 0)
        weight += 40;
    if (risk > gain) weight /= 1 + 2 * (risk - gain);
    if (m.moveType == Promotion) weight += m.promotion == Queen ? 600 : 0;
    return weight < 1 ? 1 : weight;
}

// A legal move drawn by weightOf, or NullMove when there is none.
Move weightedLegalMove(Random& random, Board& board, int ply) {
    Move moves[MaxMoves];
    int weights[MaxMoves];
    const int n = MoveGenerator(board).generateAllMoves(moves);
    int legal = 0, total = 0;
    for (int i = 0; i < n; ++i) {
        if (!isLegal(board, moves[i].from, moves[i].to)) continue;
        moves[legal] = moves[i];
        weights[legal] = weightOf(board, moves[i], ply);
        total += weights[legal++];
    }
    if (legal == 0) return NullMove;
    int pick = random.below(total);
    int i = 0;
    while (pick >= weights[i]) pick -= weights[i++];
    return moves[i];
}

Game playGame(Random& random, int length, bool weighted) {
    Game game;
    Board board;
    while (static_cast<int>(game.moves.size()) < length) {
        const int ply = static_cast<int>(game.moves.size());
        const Move m =
            weighted ? weightedLegalMove(random, board, ply) : randomLegalMove(random, board);
        if (m.from == InvalidSquare) {
            const bool mated = board.checkStatus() == InCheck;
            game.result = !mated ? "1/2-1/2" : board.sideToMove == White ? "0-1" : "1-0";
            break;
        }
        std::string san = sanOf(board, m);
        doMove(board, m);
        game.signature ^= board.hashCode.value();
        if (board.checkStatus() == InCheck) san += hasLegalMove(board) ? '+' : '#';
        game.moves.push_back(std::move(san));
    }
    // A game cut at its length whose last move mated still gets its result.
    if (game.result[0] == '*' && !game.moves.empty() && game.moves.back().back() == '#')
        game.result = board.sideToMove == White ? "0-1" : "1-0";
    return game;
}

void writeGame(const Game& game, long number) {
    std::printf(
        "[Event \"Random game %ld\"]\n[Site \"randgames\"]\n[Date \"2026.12.20\"]\n"
        "[Round \"%ld\"]\n[White \"Random, White\"]\n[Black \"Random, Black\"]\n"
        "[Result \"%s\"]\n\n",
        number, number, game.result);
    std::string line;
    for (std::size_t i = 0; i < game.moves.size(); ++i) {
        std::string word;
        if (i % 2 == 0) word = std::to_string(i / 2 + 1) + ". ";
        word += game.moves[i];
        if (!line.empty() && line.size() + 1 + word.size() > 79) {
            std::printf("%s\n", line.c_str());
            line.clear();
        }
        if (!line.empty()) line += ' ';
        line += word;
    }
    if (!line.empty() && line.size() + 1 + std::string(game.result).size() > 79) {
        std::printf("%s\n", line.c_str());
        line.clear();
    }
    if (!line.empty()) line += ' ';
    std::printf("%s%s\n\n", line.c_str(), game.result);
}

bool parseNumber(const char* text, long min, long max, long& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtol(text, &end, 10);
    return errno == 0 && end != text && *end == '\0' && value >= min && value <= max;
}

}  // namespace

int main(int argc, char** argv) {
    long count = 0, seed = 0, maxPly = 80;
    const bool weighted = argc > 1 && std::strcmp(argv[argc - 1], "--weighted") == 0;
    if (weighted) --argc;
    if (argc < 3 || argc > 4 || !parseNumber(argv[1], 0, 100000000, count) ||
        !parseNumber(argv[2], 0, 0x7FFFFFFF, seed) ||
        (argc == 4 && !parseNumber(argv[3], 1, 1000000, maxPly))) {
        std::fputs("Usage: randgames COUNT SEED [MAXPLY] [--weighted]\n", stderr);
        return 2;
    }

    Random random{static_cast<uint64_t>(seed)};
    const int longest = static_cast<int>(maxPly);
    const int shortest = longest < 30 ? longest : 30;
    std::unordered_set<uint64_t> seen;
    for (long number = 1; number <= count;) {
        const int length = shortest + random.below(longest - shortest + 1);
        Game game = playGame(random, length, weighted);
        if (static_cast<int>(game.moves.size()) < shortest) continue;
        if (!seen.insert(game.signature).second) continue;
        writeGame(game, number++);
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::perror("randgames: write");
        return 1;
    }
    return 0;
}
