#pragma once

#include <zlib.h>
#include <zstd.h>
#include <zstd_errors.h>

// ZlibCalls, ZstdCalls: the zlib and libzstd functions the direct decoders of gzip and zstd
// streams call. Like libarchive (see ArchiveCalls), each library is loaded the first time a
// stream of its format comes: a plain PGN file should not pay their loading at start-up.
struct ZlibCalls {
    decltype(&inflateInit2_) initialise;  // what zlib's macro inflateInit2 calls
    decltype(&inflate) decode;
    decltype(&inflateReset) reset;
    decltype(&inflateEnd) end;
};

struct ZstdCalls {
    decltype(&ZSTD_createDStream) createDStream;
    decltype(&ZSTD_freeDStream) freeDStream;
    decltype(&ZSTD_initDStream) initDStream;
    decltype(&ZSTD_decompressStream) decompressStream;
    decltype(&ZSTD_isError) isError;
    decltype(&ZSTD_getErrorCode) getErrorCode;
    decltype(&ZSTD_getErrorName) getErrorName;
};

// The calls, loaded once (any thread may ask); null when the library cannot be loaded, with
// `failure` saying why (see loadLibrary).
const ZlibCalls* zlibCalls(int& failure);
const ZstdCalls* zstdCalls(int& failure);
