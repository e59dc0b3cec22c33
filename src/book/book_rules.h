#pragma once

// Which positions' moves a Polyglot book keeps, and how it weighs them.
enum class BookSide { Both, White, Black };

// BookRules: the choices of --min-game, --min-score, --only-white, --only-black and --uniform.
struct BookRules {
    int minGame = 3;   // fewest games a move must have been played in
    int minScore = 0;  // least share of the points (percent) the move must have scored
    BookSide side = BookSide::Both;  // only the moves of White's positions, or of Black's
    bool uniform = false;            // every move weighs 1 rather than its points
};
