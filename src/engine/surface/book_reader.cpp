/*
 * Opens the two book files and holds them until the reader goes. For each file, control runs from
 * handle to mapping to a temporary view, from which the header is copied before the view is
 * dropped. A step that fails leaves the next handle invalid, so the steps after it are skipped.
 * File names are built from programPath, which must therefore be settled before a reader is made.
 */
#include "engine/surface/book_reader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "engine/data_file_name.h"
#include "engine/globals.h"
#include "engine/memory/block_pool.h"
#include "platform/message_box.h"

namespace {

// The book files are read through a view of this size, so they must be at least this long.
constexpr uint32_t HeaderViewSize = 4096;

}  // namespace

void BookFile::open(const char* fileName) {
    reservedIndex = -1;
    view = nullptr;
    reserved = 0;
    mapping = InvalidHandle;
    file = InvalidHandle;
    isOpen = 0;

    char name[FileNameCapacity];
    if (!buildDataFileName(programPath, fileName, name)) {
        return;  // start-up has said once that the data files are not used
    }
    file = openFileForMapping(name, false);
    if (file == InvalidHandle) {
        char text[FileNameCapacity + 64];
        std::snprintf(text, sizeof text, "%s %s", "Warning: could not open book file ", fileName);
        showMessageBox("", text);
    }
    if (file != InvalidHandle) {
        mapping = createMapping(file, false);
        if (mapping == InvalidHandle) {
            showMessageBox("", "Error: could not create file mapping for opening book");
        }
    }
    if (mapping != InvalidHandle) {
        view = mapView(mapping, 0, HeaderViewSize, false);
        if (view == nullptr) {
            showMessageBox("", "Error: file mapping failed for opening book");
        }
    }
    // Taken while the view still exists: on success the view is unmapped below, so isOpen 1 with a
    // null view is the normal open state.
    isOpen = view != nullptr ? 1 : 0;
    if (view == nullptr) {
        return;
    }
    // The header's 32-bit values sit at odd offsets.
    version = view[0];
    headerByte1 = view[1];
    // Offsets 2 and 6 are not multiples of four, so the bytes are copied rather than read through
    // a uint32_t pointer; the values come out in the machine's own byte order.
    std::memcpy(&headerValue2, view + 2, sizeof headerValue2);
    std::memcpy(&headerValue6, view + 6, sizeof headerValue6);
    if (version == BookVersion) {
        unmapView(view);
        view = nullptr;
        return;
    }
    char text[128];
    std::snprintf(text, sizeof text, "Expected book version %d, got %d instead", BookVersion,
                  static_cast<int>(version));
    showMessageBox("Warning", text);
    close();
}

BookReader::BookReader() {
    // The time counts whole seconds, so two runs started within the same second draw the same
    // random sequence.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    bookFile = new BookFile;
    bookFile->open("book.bin");
    styleFile = new BookFile;
    styleFile->open("styles.bin");
}

BookReader::~BookReader() {
    closeFiles();
    bookPool.freeAll(true);
}

// Nulling each pointer lets the destructor call this again after an explicit call without deleting
// twice.
void BookReader::closeFiles() {
    if (bookFile != nullptr) {
        bookFile->close();
        delete bookFile;
        bookFile = nullptr;
    }
    if (styleFile != nullptr) {
        styleFile->close();
        delete styleFile;
        styleFile = nullptr;
    }
}
