/*
 * Gives up a mapped file from the view back to the file handle.
 */
#include "engine/mapped_file.h"

MappedFile::~MappedFile() { close(); }

void MappedFile::close() {
    unmapView(view);
    view = nullptr;
    closeHandle(mapping);
    mapping = InvalidHandle;
    closeHandle(file);
    file = InvalidHandle;
    isOpen = 0;
}
