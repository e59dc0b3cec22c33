#include "book/book_files.h"

#include <cerrno>

#include "book/output_text.h"

BookFiles::BookFiles(const BookFilesPlan& plan) {
    if (plan.pgnFile != nullptr) pgn_ = std::make_unique<OutputFile>(plan.pgnFile);
    if (plan.polyglotFile != nullptr) {
        bookFile_ = std::make_unique<OutputFile>(plan.polyglotFile);
        // The runs go beside the book, where there is room for the book itself.
        book_ = std::make_unique<PolyglotBook>(plan.rules, plan.bookMemory, bookFile_->directory());
    }
}

bool BookFiles::failed() const {
    return (pgn_ != nullptr && pgn_->failed()) || (bookFile_ != nullptr && bookFile_->failed());
}

void BookFiles::add(const char* text, std::size_t length) {
    if (failed()) return;
    const OutputText parts = readOutputText(text, length);
    if (pgn_ != nullptr) pgn_->write(parts.pgn.data(), parts.pgn.size());
    if (book_ != nullptr) book_->addEvents(parts.events, parts.plyCount);
}

bool BookFiles::finish() {
    if (failed()) return false;
    // The PGN file's last bytes are written while the book is made.
    if (pgn_ != nullptr) pgn_->lastWritten();
    if (book_ != nullptr) {
        const int fd = bookFile_->descriptor();
        if (!bookFile_->failed() && !book_->write(fd)) bookFile_->fail(errno);
    }
    // Neither file gets its name unless both are complete.
    if (failed()) return false;
    if (pgn_ != nullptr && !pgn_->commit()) return false;
    return bookFile_ == nullptr || bookFile_->commit();
}

std::optional<BookFiles::Failure> BookFiles::failure() const {
    for (const OutputFile* file : {pgn_.get(), bookFile_.get()}) {
        if (file != nullptr && file->failed()) return Failure{file->name(), file->error()};
    }
    return std::nullopt;
}
