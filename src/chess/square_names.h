#pragma once

#include "chess/squares.h"

// Squares as text: a file letter 'a' ... 'h' and a rank digit '1' ... '8', as FEN and SAN write
// them.

constexpr char fileLetter(Square sq) { return static_cast<char>('a' + fileOf(sq)); }
constexpr char rankDigit(Square sq) { return static_cast<char>('1' + rankOf(sq)); }

// The square of a lower-case file letter and a rank digit at text[0] and text[1], or InvalidSquare.
// Reads text[1] only when text[0] is a file letter, so it never passes the terminator.
constexpr Square squareFromText(const char* text) {
    const int file = static_cast<unsigned char>(text[0]) - 'a';
    if (file < 0 || file > 7) return InvalidSquare;
    const int rank = static_cast<unsigned char>(text[1]) - '1';
    if (rank < 0 || rank > 7) return InvalidSquare;
    return squareAt(file, rank);
}
