// replay_count FILE: replays every game of a PGN file as gamesift does (tags, move tokens, SAN
// reading, legality, making the move) and prints how many games and moves it replayed, so that
// the benchmark script can give a time per move.
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

#include "chess/board.h"
#include "chess/legality.h"
#include "chess/make_move.h"
#include "notation/san_reader.h"
#include "pgn/input_stream.h"
#include "pgn/tags.h"
#include "pgn/tokens.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("Usage: replay_count pgn_file\n", stderr);
        return 2;
    }
    const int fd = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "replay_count: cannot open %s\n", argv[1]);
        return 1;
    }
    long games = 0;
    long moves = 0;
    {
        PgnInput input(fd);
        Board board;
        char token[TokenBufferSize];
        PgnTagList tags;
        while (!input.atEnd()) {
            board.reset();
            skipToTagSection(input);
            readTags(input, tags);
            ++games;
            for (bool playing = true; playing;) {
                std::size_t length = 0;
                switch (readTokenPastNumbers(input, token, TokenBufferSize, length)) {
                    case SanMove: {
                        const Move m = readSan(board, board.sideToMove, token);
                        playing = m.from != InvalidSquare && isLegal(board, m.from, m.to);
                        if (playing) {
                            doMove(board, m);
                            ++moves;
                        }
                        break;
                    }
                    case GameResult:
                    case EndOfInput:
                        playing = false;
                        break;
                    default:
                        break;
                }
            }
        }
    }
    ::close(fd);
    std::printf("games %ld\nmoves %ld\n", games, moves);
    return 0;
}
