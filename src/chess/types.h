#pragma once

#include <array>
#include <cstdint>

// A square number: a8 = 0, h8 = 7, a1 = 56, h1 = 63; square = 8 * (8 - rank) + file - 1.
using Square = int;
constexpr Square InvalidSquare = 127;

// A side; every per-side array is indexed by this value, Black's entry first.
enum ColorType : int { Black = 0, White = 1 };

// The kind of a piece, without colour. InvalidPiece means "no piece / no promotion".
enum PieceType : int { Empty = 0, Pawn, Knight, Bishop, Rook, Queen, King, InvalidPiece };

// The pieces of each side's back rank in the initial position, by file a ... h.
inline constexpr PieceType BackRank[8] = {Rook, Knight, Bishop, Queen, King, Bishop, Knight, Rook};

// The contents of a square: PieceType in bits 0-2, bit 3 set for White, 0 for an empty square.
using Piece = int;

// File of each square, a = 1 ... h = 8.
inline constexpr std::array<int, 64> FileOf = [] {
    std::array<int, 64> t{};
    for (int sq = 0; sq < 64; ++sq) t[sq] = sq % 8 + 1;
    return t;
}();

// Row of each square counted from Black's side: 1 on the 8th rank ... 8 on the 1st.
inline constexpr std::array<int, 64> RowOf = [] {
    std::array<int, 64> t{};
    for (int sq = 0; sq < 64; ++sq) t[sq] = sq / 8 + 1;
    return t;
}();

// Shade of each square: White for light squares (a8, h1), Black for dark ones (a1, h8).
inline constexpr std::array<ColorType, 64> SquareColor = [] {
    std::array<ColorType, 64> t{};
    for (int sq = 0; sq < 64; ++sq) t[sq] = ((sq / 8 + sq % 8) % 2 == 0) ? White : Black;
    return t;
}();

// The square step of one pawn advance, by colour.
inline constexpr int PawnDirection[2] = {+1, -1};

// The rank of a square as seen by a side (8 = that side's promotion rank).
constexpr int rankFor(Square sq, ColorType side) {
    return side == White ? 9 - RowOf[sq] : RowOf[sq];
}

// With Black 0 and White 1 the other colour is one bit away.
constexpr ColorType oppositeColor(ColorType c) { return static_cast<ColorType>(c ^ 1); }

constexpr PieceType typeOf(Piece p) { return static_cast<PieceType>(p & 7); }
constexpr ColorType colorOf(Piece p) { return static_cast<ColorType>((p >> 3) & 1); }

// Piece codes by 2 * type + colour; Empty is 0 for both colours.
inline constexpr Piece MakePieceTable[16] = {0, 0, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15};

constexpr Piece makePiece(PieceType type, ColorType c) { return MakePieceTable[2 * type + c]; }

// Letters of the piece kinds, indexed by PieceType.
inline constexpr char PieceLetters[9] = "?PNBRQK?";

constexpr char pieceLetter(PieceType type) { return PieceLetters[type]; }

// The kind whose letter comes first in PieceLetters, for every byte value; InvalidPiece for none.
inline constexpr std::array<PieceType, 256> PieceOfLetter = [] {
    std::array<PieceType, 256> t{};
    for (int c = 0; c < 256; ++c) {
        t[c] = InvalidPiece;
        for (int i = 7; i >= 0; --i)
            if (static_cast<unsigned char>(PieceLetters[i]) == c) t[c] = static_cast<PieceType>(i);
    }
    return t;
}();

constexpr PieceType pieceFromLetter(char letter) {
    return PieceOfLetter[static_cast<unsigned char>(letter)];
}
