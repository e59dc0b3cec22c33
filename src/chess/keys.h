#pragma once

#include <cstdint>

#include "chess/hash_code.h"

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
    k.piece[60][14] = HashCode::fromValue(0x62FA503596CB2982ull);

    // Bit 0 of a hash code carries the side to move, so only bits 1-63 are solved for; each
    // solved key keeps its own generated bit 0.
    constexpr uint64_t SideBit = 1;
    auto solve = [](HashCode& key, uint64_t rest, uint64_t target) {
        key = HashCode::fromValue(((target ^ rest) & ~SideBit) | (key.value() & SideBit));
    };
    constexpr int BackRank[8] = {4, 2, 3, 5, 6, 3, 2, 4};
    uint64_t initial = k.enPassant[0].value() ^ k.blackCastle[0].value() ^ k.whiteCastle[0].value();
    for (int f = 0; f < 8; ++f) {
        if (f != 0) initial ^= k.piece[f][BackRank[f]].value();
        initial ^= k.piece[8 + f][1].value() ^ k.piece[48 + f][9].value() ^
                   k.piece[56 + f][BackRank[f] + 8].value();
    }
    // Initial position, solved through the Black rook on a8.
    solve(k.piece[0][4], initial, 0xAE2FF225D5D007CEull);
    initial ^= k.piece[0][4].value();

    // 1.e4: the White pawn leaves e2 (52) for e4 (36) and the en passant key changes.
    const uint64_t afterE4Rest =
        initial ^ k.piece[52][9].value() ^ k.piece[36][9].value() ^ k.enPassant[0].value();
    solve(k.enPassant[36], afterE4Rest, 0xDF2CAFCC2144085Bull);
    const uint64_t afterE4 = afterE4Rest ^ k.enPassant[36].value();

    // 1...e5: White's en passant key gives way, the Black pawn goes e7 (12) -> e5 (28).
    const uint64_t afterE5Rest =
        afterE4 ^ k.enPassant[36].value() ^ k.piece[12][1].value() ^ k.piece[28][1].value();
    solve(k.enPassant[28], afterE5Rest, 0xD0BA61BAABDD04B8ull);
    return k;
}

inline constexpr KeyTables Keys = makeKeyTables();

inline constexpr const HashCode (&PieceKeys)[64][16] = Keys.piece;
inline constexpr const HashCode (&EnPassantKeys)[64] = Keys.enPassant;
inline constexpr const HashCode (&WhiteCastleKeys)[6] = Keys.whiteCastle;
inline constexpr const HashCode (&BlackCastleKeys)[6] = Keys.blackCastle;
