#pragma once

#include <cstdint>

#include "pgn/tags.h"

// TagVerdict: what a game's tags say about whether it is chosen. ByPositions leaves the answer to
// the positions the game passes through, given at its end.
enum class TagVerdict : unsigned char { Chosen, NotChosen, ByPositions };

// GameChooser: the reader's question, right after a game's tags, whether the game is one the run
// wants; a game not chosen is read to its end without being replayed. Its answers depend on
// nothing but what they are given, so one chooser serves readers on any number of threads.
class GameChooser {
  public:
    virtual TagVerdict chooseByTags(const PgnTagList& tags) const = 0;
    // For a game left to its positions: a mark for the position with this hash code, 0 when the
    // position tells nothing. The reader keeps the last mark other than 0.
    virtual std::uint32_t markOf(std::uint64_t hashCode) const = 0;
    // The answer at the end of such a game, from its last mark (0 when it had none).
    virtual bool chooseByMark(std::uint32_t lastMark) const = 0;

  protected:
    ~GameChooser() = default;
};
