#pragma once

#include <charconv>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

// The longest line of PGN export format.
constexpr std::size_t ExportLineLimit = 79;

// ExportMoveText: a game's moves as PGN export format writes them, made one move at a time while
// the game is replayed: the number before each of White's moves ("1."), the tokens joined by
// blanks on lines of at most ExportLineLimit characters, broken between tokens. The result token
// follows the same rule (see lineLength). Its room grows and is kept from game to game; a move is
// written straight into it.
class ExportMoveText {
  public:
    ExportMoveText() = default;
    ExportMoveText(const ExportMoveText&) = delete;
    ExportMoveText& operator=(const ExportMoveText&) = delete;
    ExportMoveText(ExportMoveText&&) = default;
    ExportMoveText& operator=(ExportMoveText&&) = default;

    void clear() {
        size_ = 0;
        lineLength_ = 0;
        plies_ = 0;
    }
    // The SAN of the next move, with its number first when White played it.
    void addMove(const char* san, std::size_t length) {
        // A number, two separators and the move.
        makeRoom(size_ + length + 16);
        if (plies_ % 2 == 0) {
            char number[16];
            char* const end = std::to_chars(number, number + sizeof number - 1, plies_ / 2 + 1).ptr;
            *end = '.';
            addToken(number, static_cast<std::size_t>(end - number) + 1);
        }
        addToken(san, length);
        ++plies_;
    }
    // Whether the last move added ends with "+": whether it was mate may be known only once the
    // game ends (a move played after it shows there was an answer).
    bool lastMoveChecks() const { return size_ > 0 && text_[size_ - 1] == '+'; }
    // The last move added, which ends with "+", turns out to have been mate: "#" it is.
    void markLastMoveMate() { text_[size_ - 1] = '#'; }
    std::string_view text() const { return {text_.get(), size_}; }
    // The length of the last line, where the next token goes.
    std::size_t lineLength() const { return lineLength_; }

    // What separates a token of `length` characters from the line so far: nothing at the start of
    // a line, '\n' where it would make the line too long, else a blank.
    static char separator(std::size_t lineLength, std::size_t length) {
        if (lineLength == 0) return '\0';
        return lineLength + 1 + length > ExportLineLimit ? '\n' : ' ';
    }

  private:
    void makeRoom(std::size_t size) {
        if (size <= room_) return;
        const std::size_t room = size > 2 * room_ ? size : 2 * room_;
        std::unique_ptr<char[]> grown = std::make_unique_for_overwrite<char[]>(room);
        if (size_ > 0) std::memcpy(grown.get(), text_.get(), size_);
        text_ = std::move(grown);
        room_ = room;
    }
    // With room for the token and its separator.
    void addToken(const char* token, std::size_t length) {
        const char before = separator(lineLength_, length);
        if (before == '\n') lineLength_ = 0;
        if (before != '\0') {
            text_[size_++] = before;
            lineLength_ += before == ' ' ? 1 : 0;
        }
        std::memcpy(text_.get() + size_, token, length);
        size_ += length;
        lineLength_ += length;
    }

    std::unique_ptr<char[]> text_;
    std::size_t size_ = 0;
    std::size_t room_ = 0;
    std::size_t lineLength_ = 0;
    int plies_ = 0;
};
