#pragma once

#include <array>
#include <cstdint>

#include "chess/bitboard.h"
#include "chess/squares.h"

// The lines of the board: ranks, files and the two kinds of diagonal, the step along each, and the
// line two squares share. Constant tables, built by the compiler.

// The four lines through a square (A1H8: steps of 7; A8H1: steps of 9), and None: the line of two
// squares that share none. Every set along None is empty, so that a question about two squares
// that may share a line needs no test of whether they do.
enum class Line : uint8_t { Rank, File, A1H8, A8H1, None };

// Step from a towards b along a shared line (+-1, +-8, +-7, +-9), 0 when none or a == b. A step of
// 7 keeps file - rank (the a1-h8 way), a step of 9 keeps file + rank (the a8-h1 way).
constexpr int directionBetween(Square a, Square b) {
    if (a == b) return 0;
    const int sign = b > a ? 1 : -1;
    if (rankOf(a) == rankOf(b)) return sign;
    if (fileOf(a) == fileOf(b)) return 8 * sign;
    if (fileOf(a) - rankOf(a) == fileOf(b) - rankOf(b)) return 7 * sign;
    if (fileOf(a) + rankOf(a) == fileOf(b) + rankOf(b)) return 9 * sign;
    return 0;
}

// directionBetween by square and square.
inline constexpr std::array<std::array<int8_t, 64>, 64> Direction = [] {
    std::array<std::array<int8_t, 64>, 64> t{};
    for (Square a = A8; a <= H1; ++a)
        for (Square b = A8; b <= H1; ++b) t[a][b] = static_cast<int8_t>(directionBetween(a, b));
    return t;
}();

// The line a step runs along: +-1 a rank, +-8 a file, +-7 the a1-h8 way, +-9 the a8-h1 way, two
// bits a step from -9 up, packed in one word. Neither a switch nor a table: the step between a
// king and another square is anything, so a switch is mispredicted as often as not, and a table
// read would wait for the Direction read before it.
inline constexpr uint64_t LinesOfSteps = [] {
    uint64_t packed = 0;
    for (int d = -9; d <= 9; ++d) {
        const int step = d < 0 ? -d : d;
        const Line line = step == 1   ? Line::Rank
                          : step == 8 ? Line::File
                          : step == 7 ? Line::A1H8
                                      : Line::A8H1;
        packed |= static_cast<uint64_t>(line) << (2 * (d + 9));
    }
    return packed;
}();

// The line of a Direction value; 0, no line, gives a line that the callers mask out.
constexpr Line lineOf(int d) { return static_cast<Line>(LinesOfSteps >> (2 * (d + 9)) & 3); }

// The line two squares share, by square and square: Line::None for two squares that share none
// and for a square and itself. One table read where the line between a king and another square
// is asked for every move, in place of the Direction read, the step's line and a mask for none.
inline constexpr std::array<std::array<Line, 64>, 64> LineBetween = [] {
    std::array<std::array<Line, 64>, 64> t{};
    for (Square a = A8; a <= H1; ++a)
        for (Square b = A8; b <= H1; ++b) {
            const int d = directionBetween(a, b);
            t[a][b] = d == 0 ? Line::None : lineOf(d);
        }
    return t;
}();

// Rooks and queens move along ranks and files, bishops and queens along diagonals.
constexpr bool isStraight(Line line) { return line == Line::Rank || line == Line::File; }

// [sq][line]: every square of the line through sq, sq included, by Line; none along Line::None.
inline constexpr std::array<std::array<Bitboard, 5>, 64> LineMasks = [] {
    std::array<std::array<Bitboard, 5>, 64> t{};
    for (Square a = A8; a <= H1; ++a) {
        for (int line = 0; line < 4; ++line) t[a][line].set(a);
        for (Square b = A8; b <= H1; ++b)
            if (LineBetween[a][b] != Line::None) t[a][static_cast<int>(LineBetween[a][b])].set(b);
    }
    return t;
}();

// A table read rather than a switch, for the lines that are known only at run time.
constexpr const Bitboard& lineMask(Square sq, Line line) {
    return LineMasks[sq][static_cast<int>(line)];
}

// The squares of each file and of each rank, by file and by rank.
inline constexpr std::array<Bitboard, 8> FileMask = [] {
    std::array<Bitboard, 8> t{};
    for (int file = 0; file < 8; ++file) t[file] = lineMask(squareAt(file, 0), Line::File);
    return t;
}();

inline constexpr std::array<Bitboard, 8> RankMask = [] {
    std::array<Bitboard, 8> t{};
    for (int rank = 0; rank < 8; ++rank) t[rank] = lineMask(squareAt(0, rank), Line::Rank);
    return t;
}();

// The whole line two squares share, as the line a rook mover moves along (a rank or a file) or
// as the one a bishop mover moves along (a diagonal); the other is empty, and both are when the
// squares share no line.
struct SharedLine {
    Bitboard rookLine;
    Bitboard bishopLine;
};

// [a][b]: the line a and b share, by the sliders that move along it (none when a == b).
inline constexpr std::array<std::array<SharedLine, 64>, 64> SharedLines = [] {
    std::array<std::array<SharedLine, 64>, 64> t{};
    for (Square a = A8; a <= H1; ++a)
        for (Square b = A8; b <= H1; ++b) {
            // The mask along Line::None is empty, so two squares that share no line get neither.
            const Line line = LineBetween[a][b];
            const Bitboard& mask = lineMask(a, line);
            t[a][b] =
                isStraight(line) ? SharedLine{mask, Bitboard{}} : SharedLine{Bitboard{}, mask};
        }
    return t;
}();
