// perft DEPTH [FEN]: prints the number of legal move sequences of DEPTH moves from the position
// (the initial position when no FEN is given). A move counts when the generator lists it and
// isLegal accepts its squares; each promotion piece counts through its own list entry.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "chess/board.h"
#include "chess/fen.h"
#include "chess/legality.h"
#include "chess/make_move.h"
#include "chess/movegen.h"
#include "chess/perft.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("Usage: perft DEPTH [FEN]\n", stderr);
        return 2;
    }
    char* end = nullptr;
    errno = 0;
    const long depth = std::strtol(argv[1], &end, 10);
    if (errno != 0 || end == argv[1] || *end != 0 || depth < 0 || depth > 20) {
        std::fprintf(stderr, "perft: the depth must be a whole number from 0 to 20, not '%s'\n",
                     argv[1]);
        return 2;
    }

    Board board;
    if (argc > 2) {
        // The FEN may come as one argument or as its fields in separate arguments.
        std::string fen = argv[2];
        for (int i = 3; i < argc; ++i) fen += std::string(" ") + argv[i];
        std::string error;
        if (!loadFen(board, fen.c_str(), &error)) {
            std::fprintf(stderr, "perft: refused FEN: %s\n", error.c_str());
            return 1;
        }
    }
    std::printf("%llu\n", static_cast<unsigned long long>(perft(board, static_cast<int>(depth))));
    return 0;
}
