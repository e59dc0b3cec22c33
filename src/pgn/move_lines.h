#pragma once

#include <cstddef>
#include <vector>

// A move line closes before the move that would make it this long (so lines stay within 74).
constexpr int LineWrapLimit = 75;

// MoveLines: the SAN texts of a game's printed moves, made one move at a time: joined by blanks,
// and a line closed with '\n' before the move that would make it reach LineWrapLimit. The replay
// writes the texts of a game's first maxPly moves while it plays them, so a kept game needs no
// second replay.
class MoveLines {
  public:
    MoveLines() = default;
    // A copy would point into the other's buffer; a move takes the buffer along.
    MoveLines(const MoveLines&) = delete;
    MoveLines& operator=(const MoveLines&) = delete;
    MoveLines(MoveLines&&) = default;
    MoveLines& operator=(MoveLines&&) = default;

    void clear() {
        end = buffer.data();
        lineLength = -1;  // so that the first text, with no separator, starts the line
    }
    // For a text written in steps: the place for the next text, with room for SanBufferSize
    // bytes, and then that place and the length of the text written there, which adds it.
    char* reserveText();
    void commitText(char* text, int length);
    const char* data() const { return size() == 0 ? "" : buffer.data() + 1; }
    std::size_t size() const {
        return end == buffer.data() ? 0 : static_cast<std::size_t>(end - buffer.data()) - 1;
    }

  private:
    // Every text follows a separator's place, a blank or '\n' between the lines; the first place
    // is no part of the lines. Only the bytes before `end`, the next separator's place, count.
    std::vector<char> buffer;
    char* end = nullptr;
    // Where a separator and a text of SanBufferSize bytes no longer fit before the buffer's end.
    char* roomEnd = nullptr;
    int lineLength = -1;
};
