#pragma once

#include <array>

#include "chess/bitboard.h"
#include "chess/lines.h"
#include "chess/pawn_rules.h"
#include "chess/square_lists.h"
#include "chess/types.h"

// The squares the pieces that step (knights, kings, pawns) attack. Constant tables, built by the
// compiler, as are the lines (lines.h) and the blocker tables of the slider lookups.

// The squares of a target slot as a set.
constexpr Bitboard slotSet(const SquareSlot& slot) {
    Bitboard set;
    for (int i = 0; i < 8 && slot[i] != EndOfList; ++i) set.set(slot[i]);
    return set;
}

inline constexpr std::array<Bitboard, 64> KnightAttacks = [] {
    std::array<Bitboard, 64> t{};
    for (Square sq = A8; sq <= H1; ++sq) t[sq] = slotSet(KnightTargets[sq]);
    return t;
}();

inline constexpr std::array<Bitboard, 64> KingAttacks = [] {
    std::array<Bitboard, 64> t{};
    for (Square sq = A8; sq <= H1; ++sq) t[sq] = slotSet(KingTargets[sq]);
    return t;
}();

// [c][kind][sq]: the squares from which a pawn, knight or king of colour c attacks sq with its
// step (PawnAttackers, KnightAttacks, KingAttacks); none for the other kinds, whose attacks run
// along lines.
inline constexpr std::array<std::array<std::array<Bitboard, 64>, 8>, 2> StepAttackers = [] {
    std::array<std::array<std::array<Bitboard, 64>, 8>, 2> t{};
    for (ColorType c : {Black, White})
        for (Square sq = A8; sq <= H1; ++sq) {
            t[c][Pawn][sq] = PawnAttackers[c][sq];
            t[c][Knight][sq] = KnightAttacks[sq];
            t[c][King][sq] = KingAttacks[sq];
        }
    return t;
}();
