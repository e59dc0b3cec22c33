#include "input/decoder_calls.h"

#include "input/loaded_library.h"

namespace {

const ZlibCalls* loadZlib() {
    void* library = loadLibrary(GAMESIFT_ZLIB);
    if (library == nullptr) return nullptr;
    static ZlibCalls calls;
    const bool all = resolve(library, "inflateInit2_", calls.initialise) &&
                     resolve(library, "inflate", calls.decode) &&
                     resolve(library, "inflateReset", calls.reset) &&
                     resolve(library, "inflateEnd", calls.end);
    return all ? &calls : nullptr;
}

const ZstdCalls* loadZstd() {
    void* library = loadLibrary(GAMESIFT_LIBZSTD);
    if (library == nullptr) return nullptr;
    static ZstdCalls calls;
    const bool all = resolve(library, "ZSTD_createDStream", calls.createDStream) &&
                     resolve(library, "ZSTD_freeDStream", calls.freeDStream) &&
                     resolve(library, "ZSTD_initDStream", calls.initDStream) &&
                     resolve(library, "ZSTD_decompressStream", calls.decompressStream) &&
                     resolve(library, "ZSTD_isError", calls.isError) &&
                     resolve(library, "ZSTD_getErrorCode", calls.getErrorCode) &&
                     resolve(library, "ZSTD_getErrorName", calls.getErrorName);
    return all ? &calls : nullptr;
}

}  // namespace

const ZlibCalls* zlibCalls() {
    static const ZlibCalls* const calls = loadZlib();
    return calls;
}

const ZstdCalls* zstdCalls() {
    static const ZstdCalls* const calls = loadZstd();
    return calls;
}
