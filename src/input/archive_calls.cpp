/*
 * Finds libarchive's functions at run time and hands them out as one table of pointers. The first
 * archiveCalls() runs load(), which opens the library and looks up one name after another. The
 * outcome, a full table or an error number, is kept for later callers, so a failed load is not
 * tried again.
 */
#include "input/archive_calls.h"

#include <cerrno>

#include "input/loaded_library.h"

namespace {

// The calls, or why there are none.
struct Loaded {
    const ArchiveCalls* calls = nullptr;
    int failure = 0;
};

Loaded load() {
    Loaded loaded;
    void* library = loadLibrary(GAMESIFT_LIBARCHIVE, loaded.failure);
    if (library == nullptr) return loaded;
    // Static, since the pointer to it in the result outlives this call.
    static ArchiveCalls calls;
    // The first name not found ends the lookups and leaves the rest of the table null, which is
    // why the table is handed out only when all were found.
    const bool all =
        resolve(library, "archive_read_new", calls.readNew) &&
        resolve(library, "archive_read_free", calls.readFree) &&
        resolve(library, "archive_read_support_filter_gzip", calls.supportGzip) &&
        resolve(library, "archive_read_support_filter_bzip2", calls.supportBzip2) &&
        resolve(library, "archive_read_support_filter_xz", calls.supportXz) &&
        resolve(library, "archive_read_support_filter_zstd", calls.supportZstd) &&
        resolve(library, "archive_read_support_format_tar", calls.supportTar) &&
        resolve(library, "archive_read_support_format_zip_streamable", calls.supportZip) &&
        resolve(library, "archive_read_support_format_raw", calls.supportRaw) &&
        resolve(library, "archive_read_support_format_empty", calls.supportEmpty) &&
        resolve(library, "archive_read_open", calls.open) &&
        resolve(library, "archive_read_next_header", calls.nextHeader) &&
        resolve(library, "archive_read_data_block", calls.dataBlock) &&
        resolve(library, "archive_entry_filetype", calls.fileType) &&
        resolve(library, "archive_entry_pathname", calls.pathName) &&
        resolve(library, "archive_format", calls.format) &&
        resolve(library, "archive_errno", calls.errorNumber) &&
        resolve(library, "archive_error_string", calls.errorString) &&
        resolve(library, "archive_set_error", calls.setError) &&
        resolve(library, "archive_filter_code", calls.filterCode) &&
        resolve(library, "archive_filter_bytes", calls.filterBytes);
    // The library stays loaded for the process's life, as a linked one would.
    if (all) {
        loaded.calls = &calls;
    } else {
        loaded.failure = ELIBACC;  // a library without the functions this program calls
    }
    return loaded;
}

}  // namespace

const ArchiveCalls* archiveCalls(int& failure) {
    // The language runs this initialiser once, and threads that come meanwhile wait for it.
    static const Loaded loaded = load();
    // Left untouched on success.
    if (loaded.calls == nullptr) failure = loaded.failure;
    return loaded.calls;
}
