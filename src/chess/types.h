#pragma once

#include <array>
#include <cstdint>

// A side; every per-side array is indexed by this value, Black's entry first.
enum ColorType : uint8_t { Black = 0, White = 1 };

// The kind of a piece, without colour. InvalidPiece means "no piece / no promotion".
enum PieceType : uint8_t { Empty = 0, Pawn, Knight, Bishop, Rook, Queen, King, InvalidPiece };

// What stands on a square: its PieceType in bits 0-2 and bit 3 set for White, NoPiece on an empty
// square. The codes index the hash keys, so they are fixed.
enum Piece : uint8_t {
    NoPiece = 0,
    BlackPawn = 1,
    BlackKnight,
    BlackBishop,
    BlackRook,
    BlackQueen,
    BlackKing,
    WhitePawn = 9,
    WhiteKnight,
    WhiteBishop,
    WhiteRook,
    WhiteQueen,
    WhiteKing,
};

// The pieces of each side's back rank in the initial position, by file a ... h.
inline constexpr PieceType BackRank[8] = {Rook, Knight, Bishop, Queen, King, Bishop, Knight, Rook};

// With Black 0 and White 1 the other colour is one bit away.
constexpr ColorType oppositeColor(ColorType c) { return static_cast<ColorType>(c ^ 1); }

constexpr PieceType typeOf(Piece p) { return static_cast<PieceType>(p & 7); }
constexpr ColorType colorOf(Piece p) { return static_cast<ColorType>((p >> 3) & 1); }

// Piece codes by 2 * type + colour, so that making one is a table read; Empty is NoPiece for both
// colours.
inline constexpr std::array<Piece, 16> MakePieceTable = [] {
    std::array<Piece, 16> t{};
    for (int type = Pawn; type <= InvalidPiece; ++type)
        for (int c = Black; c <= White; ++c) t[2 * type + c] = static_cast<Piece>(type | c << 3);
    return t;
}();

constexpr Piece makePiece(PieceType type, ColorType c) { return MakePieceTable[2 * type + c]; }

// Whether a pawn may become a piece of the kind: a knight, bishop, rook or queen.
constexpr bool isPromotionPiece(PieceType kind) { return kind >= Knight && kind <= Queen; }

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
