#pragma once

#include <cstdint>

#include "engine/mapped_file.h"

// One opening-book file ("book.bin" or "styles.bin"): the mapped-file state and a copy of its
// header. Once open, the file and its mapping are held and no view is (the book lookup maps what it
// needs).
class BookFile : public MappedFile {
  public:
    int32_t reservedIndex = -1;
    uint8_t version = 0;
    uint8_t headerByte1 = 0;
    uint32_t headerValue2 = 0;
    uint32_t headerValue6 = 0;

    // Opens fileName beside the program, copies the header and checks the version. Every failure is
    // shown and leaves isOpen 0, holding what the failed step left; close releases it.
    void open(const char* fileName);
};

// The opening book: the book file and the style file, both owned. Owns the use of bookPool, which
// it empties when it goes.
class BookReader {
  public:
    BookFile* bookFile = nullptr;
    BookFile* styleFile = nullptr;

    // Seeds the process-wide random generator with the time, then opens both files.
    BookReader();
    BookReader(const BookReader&) = delete;
    BookReader& operator=(const BookReader&) = delete;
    ~BookReader();

    // Closes and deletes both files (each only if present).
    void closeFiles();
};
