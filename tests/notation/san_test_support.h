#pragma once

#include <gtest/gtest.h>

#include <string>

#include "chess/board.h"
#include "chess/fen.h"
#include "chess/move.h"
#include "chess/types.h"
#include "notation/san_reader.h"

// Positions and move descriptions shared by the notation tests.

inline constexpr const char* StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// The board for a FEN text.
inline Board boardFromFen(const char* fen) {
    Board board;
    std::string error;
    EXPECT_TRUE(loadFen(board, fen, &error)) << fen << ": " << error;
    return board;
}

// The move written in coordinates ("e2e4", "e7e8q"), built for the board; "-" is NullMove.
inline Move moveFromCoordinates(const Board& board, const char* text) {
    if (text[0] == '-') return NullMove;
    const Square from = squareFromText(text);
    const Square to = squareFromText(text + 2);
    PieceType promotion = InvalidPiece;
    if (text[4] != '\0') promotion = pieceFromLetter(static_cast<char>(text[4] - 'a' + 'A'));
    return createMove(board, from, to, promotion);
}

// Coordinates of a move for failure messages.
inline std::string describe(const Move& move) {
    if (move.from == InvalidSquare) return "null";
    if (move.from > H1 || move.to > H1) return "bad squares";
    std::string text;
    text += fileLetter(move.from);
    text += rankDigit(move.from);
    text += fileLetter(move.to);
    text += rankDigit(move.to);
    text += " promotion " + std::to_string(move.promotion) + " type " +
            std::to_string(move.moveType) + " captured " + std::to_string(move.capturedPiece);
    return text;
}
