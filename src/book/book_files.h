#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "book/book_rules.h"
#include "book/output_file.h"
#include "book/polyglot_book.h"

// BookFilesPlan: the files the kept games go to besides the book source.
struct BookFilesPlan {
    const char* polyglotFile = nullptr;  // --polyglot: a Polyglot book
    const char* pgnFile = nullptr;       // --pgn: the kept games in PGN export format
    BookRules rules;
    std::size_t bookMemory = 0;  // bytes the book's gathered plies may take
};

// BookFiles: the files of a plan, made at once under temporary names and given theirs when the run
// ends well (finish); on any other end of the run they are removed. The first failure stops all
// writing to them and is reported, with the file's name, by finish.
class BookFiles {
  public:
    explicit BookFiles(const BookFilesPlan& plan);

    // A kept game's outputs text (see output_text.h).
    void add(const char* text, std::size_t length);
    // True once a file could not be made or written.
    bool failed() const;
    // Writes the book and gives both files their names. False when a file failed: failure() says
    // which and why.
    bool finish();
    // The name of the file that failed and its errno.
    struct Failure {
        std::string name;
        int error;
    };
    std::optional<Failure> failure() const;

  private:
    std::unique_ptr<OutputFile> pgn_;
    std::unique_ptr<OutputFile> bookFile_;
    std::unique_ptr<PolyglotBook> book_;
};
