#pragma once

#include <cstring>

#include "chess/bitboard.h"
#include "chess/hash_code.h"
#include "chess/occupancy.h"
#include "chess/types.h"

// Castling state of one side; moves only forward through these values.
enum CastleStatus : int {
    CanCastleBoth = 0,
    CanCastleKSide,
    CanCastleQSide,
    CastledKSide,
    CastledQSide,
    CantCastle
};

// Whether the side to move is in check, once computed.
enum CheckStatus : int { InCheck = 0, NotInCheck = 1, CheckNotComputed = 2 };

// One position: square contents plus the bitboards, king squares and hash code derived from
// them, the castling and en passant state and a cached check answer. Every operation keeps
// the derived fields equal to what rebuild computes, so a plain field copy is a valid copy.
struct Board {
    Piece contents[64];
    ColorType sideToMove;
    Square kingSquare[2];
    // The square of the pawn that the side's last move advanced two squares, or InvalidSquare.
    Square enPassantSquare[2];
    CastleStatus castleStatus[2];
    CheckStatus cachedCheckStatus;
    // After the check answer rather than before it, so that the 64-bit code needs no padding.
    HashCode hashCode;
    Bitboard pawns[2];
    Bitboard knights[2];
    Bitboard rookMovers[2];    // rooks and queens
    Bitboard bishopMovers[2];  // bishops and queens
    Bitboard kings[2];
    Bitboard occupied[2];
    Bitboard allOccupied;
    Bitboard occupied90;
    Bitboard occupiedA1H8;
    Bitboard occupiedA8H1;

    // The initial position. The geometry tables must have been built.
    Board();
    // Copies every field: the source keeps its invariants, so this equals a copy of contents,
    // side, castling and en passant state followed by rebuild.
    Board(const Board& other) { copyFrom(other); }
    Board& operator=(const Board& other) {
        copyFrom(other);
        return *this;
    }

    void reset();
    // Recomputes king squares, bitboards and hash code from contents, sideToMove,
    // enPassantSquare and castleStatus; leaves cachedCheckStatus alone.
    void rebuild();
    HashCode computeHashCode() const;

    // Whether a piece of side attacks sq (false for InvalidSquare).
    bool isAttacked(Square sq, ColorType side) const;
    // The squares of side's pieces that attack sq (a real square).
    Bitboard attackers(Square sq, ColorType side) const;
    // Whether the side to move is in check; computed once per position, unless the move that
    // made the position handed the answer on.
    CheckStatus checkStatus();

    // The four occupancy bitboards, for the slider lookups.
    Occupancy occupancy() const { return {allOccupied, occupied90, occupiedA1H8, occupiedA8H1}; }

  private:
    // Field by field rather than as one block: compilers copy the pieces with vector moves,
    // which is about twice as fast as the string instruction they pick for the whole record.
    void copyFrom(const Board& o) {
        std::memcpy(contents, o.contents, sizeof contents);
        sideToMove = o.sideToMove;
        for (int c = 0; c < 2; ++c) {
            kingSquare[c] = o.kingSquare[c];
            enPassantSquare[c] = o.enPassantSquare[c];
            castleStatus[c] = o.castleStatus[c];
        }
        cachedCheckStatus = o.cachedCheckStatus;
        hashCode = o.hashCode;
        for (int c = 0; c < 2; ++c) {
            pawns[c] = o.pawns[c];
            knights[c] = o.knights[c];
            rookMovers[c] = o.rookMovers[c];
            bishopMovers[c] = o.bishopMovers[c];
            kings[c] = o.kings[c];
            occupied[c] = o.occupied[c];
        }
        allOccupied = o.allOccupied;
        occupied90 = o.occupied90;
        occupiedA1H8 = o.occupiedA1H8;
        occupiedA8H1 = o.occupiedA8H1;
    }
};
