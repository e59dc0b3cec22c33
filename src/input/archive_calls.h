#pragma once

#include <archive.h>
#include <archive_entry.h>

// ArchiveCalls: the libarchive functions the reading of compressed input calls. The library is
// loaded the first time input it reads comes (bzip2, xz, an archive), not with the program: it
// brings a dozen more (libxml2 and ICU among them) whose start-up and address space a plain PGN
// file, or a gzip or zstd one, should not pay.
struct ArchiveCalls {
    decltype(&archive_read_new) readNew;
    decltype(&archive_read_free) readFree;
    decltype(&archive_read_support_filter_gzip) supportGzip;
    decltype(&archive_read_support_filter_bzip2) supportBzip2;
    decltype(&archive_read_support_filter_xz) supportXz;
    decltype(&archive_read_support_filter_zstd) supportZstd;
    decltype(&archive_read_support_format_tar) supportTar;
    decltype(&archive_read_support_format_zip_streamable) supportZip;
    decltype(&archive_read_support_format_raw) supportRaw;
    decltype(&archive_read_support_format_empty) supportEmpty;
    decltype(&archive_read_open) open;
    decltype(&archive_read_next_header) nextHeader;
    decltype(&archive_read_data_block) dataBlock;
    decltype(&archive_entry_filetype) fileType;
    decltype(&archive_entry_pathname) pathName;
    decltype(&archive_format) format;
    decltype(&archive_errno) errorNumber;
    decltype(&archive_error_string) errorString;
    decltype(&archive_set_error) setError;
    decltype(&archive_filter_code) filterCode;
    decltype(&archive_filter_bytes) filterBytes;
};

// The calls, loaded once (any thread may ask); null when the library cannot be loaded, with
// `failure` saying why (see loadLibrary).
const ArchiveCalls* archiveCalls(int& failure);
