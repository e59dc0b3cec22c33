/*
 * Each library's functions are looked up by name into a static table, which callers get only when
 * every lookup succeeded. The outcome, table or failure, is kept for the life of the process, so a
 * failed load is not tried again.
 */
#include "input/decoder_calls.h"

#include <cerrno>

#include "input/loaded_library.h"

namespace {

// A library's calls, or why there are none.
template <typename Calls>
struct Loaded {
    const Calls* calls = nullptr;
    int failure = 0;
};

Loaded<ZlibCalls> loadZlib() {
    Loaded<ZlibCalls> loaded;
    void* library = loadLibrary(GAMESIFT_ZLIB, loaded.failure);
    if (library == nullptr) return loaded;
    // Static because the returned Loaded points to it.
    static ZlibCalls calls;
    // The chain stops at the first name not found, which leaves later pointers null; such a table
    // is never handed out.
    const bool all = resolve(library, "inflateInit2_", calls.initialise) &&
                     resolve(library, "inflate", calls.decode) &&
                     resolve(library, "inflateReset", calls.reset) &&
                     resolve(library, "inflateEnd", calls.end);
    if (all)
        loaded.calls = &calls;
    else
        loaded.failure = ELIBACC;
    return loaded;
}

Loaded<ZstdCalls> loadZstd() {
    Loaded<ZstdCalls> loaded;
    void* library = loadLibrary(GAMESIFT_LIBZSTD, loaded.failure);
    if (library == nullptr) return loaded;
    static ZstdCalls calls;
    const bool all = resolve(library, "ZSTD_createDStream", calls.createDStream) &&
                     resolve(library, "ZSTD_freeDStream", calls.freeDStream) &&
                     resolve(library, "ZSTD_initDStream", calls.initDStream) &&
                     resolve(library, "ZSTD_decompressStream", calls.decompressStream) &&
                     resolve(library, "ZSTD_isError", calls.isError) &&
                     resolve(library, "ZSTD_getErrorCode", calls.getErrorCode) &&
                     resolve(library, "ZSTD_getErrorName", calls.getErrorName);
    if (all)
        loaded.calls = &calls;
    else
        loaded.failure = ELIBACC;
    return loaded;
}

}  // namespace

const ZlibCalls* zlibCalls(int& failure) {
    // C++ runs this initialisation once, and other threads that come meanwhile wait for it.
    static const Loaded<ZlibCalls> loaded = loadZlib();
    if (loaded.calls == nullptr) failure = loaded.failure;
    return loaded.calls;
}

const ZstdCalls* zstdCalls(int& failure) {
    static const Loaded<ZstdCalls> loaded = loadZstd();
    // Later callers get the first load's failure too; on success `failure` stays untouched.
    if (loaded.calls == nullptr) failure = loaded.failure;
    return loaded.calls;
}
