// The SAN reader on arbitrary text against positions from real games and a few sharp set-ups.
//
// Input layout: byte 0 picks the position, the rest is the move text (cut at its first NUL, as a
// token is). The reader must leave the board alone. When its answer is a move that move validation
// accepts, it must be a move of the position (the generator lists it, a promotion names a piece)
// and playing it must give the same board as playing the generator's move; its SAN text must fit
// the writer's buffer and read back as the same move.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "chess/board.h"
#include "chess/fen.h"
#include "chess/legality.h"
#include "chess/make_move.h"
#include "chess/movegen.h"
#include "notation/san_reader.h"
#include "notation/san_writer.h"

namespace {

void check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz_san: %s\n", what);
    std::abort();
}

// Games whose every position is a fuzzing position: Morphy's opera game (Paris 1858) and
// Anderssen against Kieseritzky (London 1851), long castling, mates, sacrifices.
constexpr const char* Games[] = {
    "e4 e5 Nf3 d6 d4 Bg4 dxe5 Bxf3 Qxf3 dxe5 Bc4 Nf6 Qb3 Qe7 Nc3 c6 Bg5 b5 Nxb5 cxb5 Bxb5+ Nbd7 "
    "O-O-O Rd8 Rxd7 Rxd7 Rd1 Qe6 Bxd7+ Nxd7 Qb8+ Nxb8 Rd8#",
    "e4 e5 f4 exf4 Bc4 Qh4+ Kf1 b5 Bxb5 Nf6 Nf3 Qh6 d3 Nh5 Nh4 Qg5 Nf5 c6 g4 Nf6 Rg1 cxb5 h4 Qg6 "
    "h5 Qg5 Qf3 Ng8 Bxf4 Qf6 Nc3 Bc5 Nd5 Qxb2 Bd6 Bxg1 e5 Qxa1+ Ke2 Na6 Nxg7+ Kd8 Qf6+ Nxf6 Be7#",
    "d4 d5 c4 e6 Nc3 Nf6 Bg5 Be7 e3 O-O Nf3 Nbd7 Rc1 c6 Bd3 dxc4 Bxc4 Nd5 Bxe7 Qxe7 O-O Nxc3 "
    "Rxc3 e5 dxe5 Nxe5 Nxe5 Qxe5 f4 Qe4 Qe2 Bf5 Bd3 Qd5 Bxf5 Qxf5 Rc5 Qe4 Qd3 Qxe3+ Qxe3",
};

// Positions the games pass by: promotions with and without capture for both sides, en passant,
// three queens on one square, castling both ways for both sides, a king off its home square
// beside a rook on e1, a pinned knight that shares a target, and a side in check.
constexpr const char* SetUps[] = {
    "1n2k3/P1P5/8/8/8/8/5p1p/4K1N1 w - - 0 1",
    "1n2k3/P1P5/8/8/8/8/5p1p/6NK b - - 0 1",
    "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1",
    "4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1",
    "4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1",
    "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1",
    "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R b KQkq - 0 1",
    "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
    "4k3/4p3/8/8/8/8/8/4R2K w - - 0 1",
    "4r2k/8/8/8/8/8/4P3/4K3 b - - 0 1",
    "4k3/8/8/8/1b6/8/3N4/4K1N1 w - - 0 1",
    "4k3/8/8/8/8/8/4q3/R3K2R w KQ - 0 1",
};

std::vector<Board>* positions = nullptr;

void collectPositions() {
    positions = new std::vector<Board>;
    for (const char* game : Games) {
        Board board;
        positions->push_back(board);
        char word[32];
        for (const char* p = game; *p != '\0';) {
            std::size_t n = std::strcspn(p, " ");
            check(n < sizeof word, "a word of a built-in game is too long");
            std::memcpy(word, p, n);
            word[n] = '\0';
            p += n + (p[n] == ' ');
            Move m = readSan(board, board.sideToMove, word);
            // A game that the reader cannot follow still gives its positions up to there.
            if (m.from == InvalidSquare || !isLegal(board, m.from, m.to)) break;
            doMove(board, m);
            positions->push_back(board);
        }
    }
    for (const char* fen : SetUps) {
        Board board;
        std::string error;
        check(loadFen(board, fen, &error), "a built-in position is refused");
        positions->push_back(board);
    }
}

// Field-wise equality, ignoring the cached check answer (a cache, not the position).
bool samePosition(Board a, Board b) {
    a.cachedCheckStatus = b.cachedCheckStatus = CheckNotComputed;
    return std::memcmp(&a, &b, sizeof(Board)) == 0;
}

// Every legal move of every position, written and read back, once at start-up.
void checkRoundTrips() {
    for (Board& board : *positions) {
        Move listed[MaxMoves];
        int count = MoveGenerator(board).generateAllMoves(listed);
        for (int i = 0; i < count; ++i) {
            const Move& m = listed[i];
            if (!isLegal(board, m.from, m.to)) continue;
            char san[SanBufferSize];
            writeSan(board, m, san);
            Move back = readSan(board, board.sideToMove, san);
            check(back.from == m.from && back.to == m.to &&
                      (m.moveType != Promotion || back.promotion == m.promotion),
                  "a legal move of a built-in position does not read back");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    collectPositions();
    checkRoundTrips();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const Board& original = (*positions)[data[0] % positions->size()];

    // The text in a buffer of its exact length, so a read past its end is caught.
    const char* text = reinterpret_cast<const char*>(data + 1);
    std::size_t length = strnlen(text, size - 1);
    std::unique_ptr<char[]> owned(new char[length + 1]);
    std::memcpy(owned.get(), text, length);
    owned[length] = '\0';

    Board board = original;
    const SanReading reading = readSanMove(board, board.sideToMove, owned.get());
    const Move m = reading.move;
    const bool known = reading.status == SanStatus::Legal;
    check(samePosition(board, original), "readSan changed the board");
    if (m.from == InvalidSquare) return 0;
    check(m.from < 64 && m.to < 64, "readSan answered a square off the board");
    const bool legal = isLegal(board, m.from, m.to);
    check(legal || !known, "readSan vouched for a move that isLegal refuses");
    check(legal == isLegal(board, m), "isLegal of the move disagrees with isLegal of its squares");
    if (!legal) return 0;
    check(samePosition(board, original), "isLegal changed the board");

    // The generator's move with the same squares (and promotion piece).
    Move listed[MaxMoves];
    int count = MoveGenerator(board).generateAllMoves(listed);
    const Move* match = nullptr;
    for (int i = 0; i < count && match == nullptr; ++i) {
        const Move& g = listed[i];
        if (g.from != m.from || g.to != m.to) continue;
        if (g.moveType == Promotion && g.promotion != m.promotion) continue;
        match = &g;
    }
    check(m.moveType != Promotion || isPromotionPiece(m.promotion),
          "a promotion without a piece passed validation");
    check(match != nullptr, "a validated move that the generator does not list");
    check(m.moveType == match->moveType && m.movedPiece == match->movedPiece &&
              m.capturedPiece == match->capturedPiece,
          "the move read differs from the generator's move");

    Board played = board;
    doMove(played, m);
    Board expected = board;
    doMove(expected, *match);
    check(samePosition(played, expected), "the move read plays differently");
    Board rebuilt = played;
    rebuilt.rebuild();
    check(samePosition(played, rebuilt), "the board after the move is inconsistent");

    char san[SanBufferSize + 8];
    std::memset(san, 0x55, sizeof san);
    writeSan(board, m, san);
    check(strnlen(san, SanBufferSize) < SanBufferSize, "writeSan overran its buffer");
    check(samePosition(board, original), "writeSan changed the board");
    Move back = readSan(board, board.sideToMove, san);
    check(back.from == m.from && back.to == m.to &&
              (m.moveType != Promotion || back.promotion == m.promotion),
          "the written move does not read back");
    return 0;
}
