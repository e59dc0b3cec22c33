/*
 * Puts chosen book.bin and styles.bin files into a scratch directory, points the program path
 * there and makes a BookReader, whose constructor opens both. The state of its two BookFile
 * members, the text on standard error and the number of open descriptors are then compared with
 * what the case calls for. The files must be in place and the path overridden before the reader is
 * made.
 */
#include "engine/surface/book_reader.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <string>

#include "engine/program_dir.h"
#include "platform/scratch.h"

namespace {

const std::string NoBook = "Warning: could not open book file  book.bin\n";
const std::string NoStyles = "Warning: could not open book file  styles.bin\n";

// Listing the directory opens a descriptor of its own, which is counted too. The result therefore
// serves for comparing two calls, not as an exact number.
int openDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

std::string bookImage(size_t size, uint8_t version) {
    std::string image(size, '\0');
    if (size > 0) {
        image[0] = static_cast<char>(version);
    }
    return image;
}

// fileHeld and mappingHeld tell which handles are still set after the failure: a wrong version
// leaves neither, 100 bytes fails at the view with both held, and 0 bytes fails at the mapping
// with just the file held.
struct BookCase {
    const char* what;
    bool present;
    std::string content;
    std::string messages;
    bool fileHeld;
    bool mappingHeld;
};

// Each failure is shown, leaves the file unusable with what the failed step held, and the reader
// gives back exactly that (the descriptor count returns to where it was).
TEST(BookReader, EveryFailureIsShownAndReleased) {
    const BookCase cases[] = {
        {"no files", false, "", NoBook + NoStyles, false, false},
        {"version 7", true, bookImage(4096, 7),
         "Warning: Expected book version 8, got 7 instead\n" + NoStyles, false, false},
        {"version 200", true, bookImage(4096, 200),
         "Warning: Expected book version 8, got 200 instead\n" + NoStyles, false, false},
        {"100 bytes", true, bookImage(100, 8),
         "Warning: Cannot open  Invalid argument\nError: file mapping failed for opening book\n" +
             NoStyles,
         true, true},
        {"0 bytes", true, "",
         "Warning: Cannot open  Invalid argument\n"
         "Error: could not create file mapping for opening book\n" +
             NoStyles,
         true, false},
    };
    for (const BookCase& c : cases) {
        ScratchDir dir;
        ASSERT_TRUE(dir.ok());
        ProgramPathOverride path(dir.file("gamesift"));
        if (c.present) {
            writeWholeFile(dir.file("book.bin"), c.content);
        }
        const int before = openDescriptors();
        std::string messages;
        {
            StderrCapture capture;
            // On the heap, so that it can be deleted before capture.text() is read and the
            // destructor's output is compared as well.
            BookReader* reader = new BookReader;
            ASSERT_NE(reader->bookFile, nullptr);
            ASSERT_NE(reader->styleFile, nullptr);
            EXPECT_EQ(reader->bookFile->isOpen, 0) << c.what;
            EXPECT_EQ(reader->bookFile->view, nullptr) << c.what;
            EXPECT_EQ(reader->bookFile->file != InvalidHandle, c.fileHeld) << c.what;
            EXPECT_EQ(reader->bookFile->mapping != InvalidHandle, c.mappingHeld) << c.what;
            EXPECT_EQ(reader->styleFile->isOpen, 0) << c.what;
            EXPECT_EQ(reader->styleFile->file, InvalidHandle) << c.what;
            delete reader;
            messages = capture.text();
        }
        EXPECT_EQ(messages, c.messages) << c.what;
        EXPECT_EQ(openDescriptors(), before) << c.what;
    }
}

TEST(BookReader, AGoodFileKeepsFileAndMappingAndCopiesTheHeader) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    ProgramPathOverride path(dir.file("gamesift"));
    std::string image = bookImage(8192, 8);
    // Byte 0 is the version and byte 1 stands alone; two four-byte values follow, low byte first,
    // so 04 03 02 01 reads as 0x01020304 and DD CC BB AA as 0xAABBCCDD.
    const unsigned char header[] = {8, 0xA5, 0x04, 0x03, 0x02, 0x01, 0xDD, 0xCC, 0xBB, 0xAA};
    image.replace(0, sizeof header, reinterpret_cast<const char*>(header), sizeof header);
    writeWholeFile(dir.file("book.bin"), image);
    writeWholeFile(dir.file("styles.bin"), bookImage(4096, 8));
    const int before = openDescriptors();
    std::string messages;
    {
        StderrCapture capture;
        BookReader reader;
        for (BookFile* file : {reader.bookFile, reader.styleFile}) {
            EXPECT_EQ(file->isOpen, 1);
            EXPECT_EQ(file->view, nullptr);
            EXPECT_NE(file->file, InvalidHandle);
            EXPECT_NE(file->mapping, InvalidHandle);
            EXPECT_EQ(file->version, 8);
            EXPECT_EQ(file->reservedIndex, -1);
        }
        EXPECT_EQ(reader.bookFile->headerByte1, 0xA5);
        EXPECT_EQ(reader.bookFile->headerValue2, 0x01020304u);
        EXPECT_EQ(reader.bookFile->headerValue6, 0xAABBCCDDu);
        // The destructor still runs at the end of this block, so it has to cope with files that
        // are already closed.
        reader.closeFiles();
        EXPECT_EQ(reader.bookFile, nullptr);
        messages = capture.text();
    }
    EXPECT_EQ(messages, "");
    EXPECT_EQ(openDescriptors(), before);
    EXPECT_EQ(readWholeFile(dir.file("book.bin")), image) << "opening never writes";
}

}  // namespace
