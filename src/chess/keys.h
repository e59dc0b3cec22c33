#pragma once

#include <array>
#include <cstdint>

#include "chess/hash_code.h"
#include "chess/squares.h"
#include "chess/types.h"

// The Zobrist keys of the hash code: 1100 distinct 64-bit values from a fixed-seed splitmix64
// sequence. Four keys are fixed to the values the opening classification table was built
// with, and three more are solved so that the codes it files the initial position, 1.e4 and
// 1.e4 e5 under come out exactly.
struct KeyTables {
    HashCode piece[64][16];   // [square][Piece code]
    HashCode enPassant[64];   // [square]; entry 0 also stands for "no en passant square"
    HashCode whiteCastle[6];  // [CastleStatus]
    HashCode blackCastle[6];  // [CastleStatus]
};

constexpr uint64_t splitMix64(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

constexpr KeyTables makeKeyTables() {
    KeyTables k{};
    uint64_t state = 0x67616D6573696674ull;  // fixed seed
    for (auto& square : k.piece)
        for (HashCode& key : square) key = HashCode::fromValue(splitMix64(state));
    for (HashCode& key : k.enPassant) key = HashCode::fromValue(splitMix64(state));
    for (HashCode& key : k.whiteCastle) key = HashCode::fromValue(splitMix64(state));
    for (HashCode& key : k.blackCastle) key = HashCode::fromValue(splitMix64(state));

    k.enPassant[0] = HashCode::fromValue(0x6C207454DD4A2536ull);
    k.whiteCastle[0] = HashCode::fromValue(0x85F1AF3AAA504B75ull);
    k.blackCastle[0] = HashCode::fromValue(0x21972535EC9936DDull);
    k.piece[E1][makePiece(King, White)] = HashCode::fromValue(0x62FA503596CB2982ull);

    // Bit 0 of a hash code carries the side to move, so only bits 1-63 are solved for; each
    // solved key keeps its own generated bit 0.
    constexpr uint64_t SideBit = 1;
    auto solve = [](HashCode& key, uint64_t rest, uint64_t target) {
        key = HashCode::fromValue(((target ^ rest) & ~SideBit) | (key.value() & SideBit));
    };
    const Piece whitePawn = makePiece(Pawn, White);
    const Piece blackPawn = makePiece(Pawn, Black);
    uint64_t initial = k.enPassant[0].value() ^ k.blackCastle[0].value() ^ k.whiteCastle[0].value();
    for (int f = 0; f < 8; ++f) {
        if (f != 0) initial ^= k.piece[A8 + f][makePiece(BackRank[f], Black)].value();
        initial ^= k.piece[A7 + f][blackPawn].value() ^ k.piece[A2 + f][whitePawn].value() ^
                   k.piece[A1 + f][makePiece(BackRank[f], White)].value();
    }
    // Initial position, solved through the Black rook on a8.
    HashCode& blackRookA8 = k.piece[A8][makePiece(Rook, Black)];
    solve(blackRookA8, initial, 0xAE2FF225D5D007CEull);
    initial ^= blackRookA8.value();

    // 1.e4: the White pawn leaves e2 for e4 and the en passant key changes.
    const uint64_t afterE4Rest = initial ^ k.piece[E2][whitePawn].value() ^
                                 k.piece[E4][whitePawn].value() ^ k.enPassant[0].value();
    solve(k.enPassant[E4], afterE4Rest, 0xDF2CAFCC2144085Bull);
    const uint64_t afterE4 = afterE4Rest ^ k.enPassant[E4].value();

    // 1...e5: White's en passant key gives way, the Black pawn goes e7 -> e5.
    const uint64_t afterE5Rest = afterE4 ^ k.enPassant[E4].value() ^
                                 k.piece[E7][blackPawn].value() ^ k.piece[E5][blackPawn].value();
    solve(k.enPassant[E5], afterE5Rest, 0xD0BA61BAABDD04B8ull);
    return k;
}

inline constexpr KeyTables Keys = makeKeyTables();

inline constexpr const HashCode (&PieceKeys)[64][16] = Keys.piece;
inline constexpr const HashCode (&EnPassantKeys)[64] = Keys.enPassant;
inline constexpr const HashCode (&WhiteCastleKeys)[6] = Keys.whiteCastle;
inline constexpr const HashCode (&BlackCastleKeys)[6] = Keys.blackCastle;

// The en passant key of a side's en passant state as the Board records it: the key of the square,
// and for InvalidSquare (none) the key of entry 0. A move changes the state with two reads of it
// and no test for none.
inline constexpr std::array<HashCode, InvalidSquare + 1> EnPassantStateKeys = [] {
    std::array<HashCode, InvalidSquare + 1> t{};
    for (int sq = 0; sq <= InvalidSquare; ++sq) t[sq] = Keys.enPassant[sq < 64 ? sq : 0];
    return t;
}();
