#include "input/decompressed_source.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "input/archive_calls.h"
#include "input/read_failure.h"

namespace {

// What a hole of a sparse member reads as, a piece at a time.
constexpr std::size_t ZeroPiece = 64 * 1024;
const unsigned char Zeros[ZeroPiece] = {};

// A zip's end record: its signature, its size without the comment that may follow it, the
// longest comment, and where it holds the number of entries, the central directory's size and
// its offset (little-endian).
constexpr unsigned char EndSignature[] = {'P', 'K', 5, 6};
constexpr std::size_t EndRecordSize = 22;
constexpr std::size_t LongestComment = 0xffff;
constexpr std::size_t ZipTail = EndRecordSize + LongestComment;
// The bytes kept from the end of a zip: its end record with the longest comment, and zero bytes
// after it, as many as a buffer.
constexpr std::size_t KeptTail = DecompressedSource::BufferSize + ZipTail;
constexpr std::size_t EntriesAt = 10;
constexpr std::size_t DirectorySizeAt = 12;
constexpr std::size_t DirectoryOffsetAt = 16;
constexpr std::size_t CommentSizeAt = 20;

// A zip64 end record's locator, just before the end record: its signature, its size, and where
// it holds the offset of the zip64 record; and where that record holds the number of entries,
// the central directory's size and its offset (8 bytes each).
constexpr unsigned char Zip64LocatorSignature[] = {'P', 'K', 6, 7};
constexpr std::size_t Zip64LocatorSize = 20;
constexpr std::size_t Zip64RecordAt = 8;
constexpr std::size_t Zip64RecordSize = 56;
constexpr std::size_t Zip64EntriesAt = 32;
constexpr std::size_t Zip64DirectorySizeAt = 40;
constexpr std::size_t Zip64DirectoryOffsetAt = 48;

std::uint64_t littleEndian(const unsigned char* bytes, std::size_t size) {
    std::uint64_t value = 0;
    for (std::size_t i = size; i-- > 0;) value = value << 8 | bytes[i];
    return value;
}

// The libarchive filter a compressed stream is read with.
int filterOf(InputFormat format) {
    switch (format) {
        case InputFormat::Gzip:
            return ARCHIVE_FILTER_GZIP;
        case InputFormat::Bzip2:
            return ARCHIVE_FILTER_BZIP2;
        case InputFormat::Xz:
            return ARCHIVE_FILTER_XZ;
        case InputFormat::Zstd:
            return ARCHIVE_FILTER_ZSTD;
        default:
            return ARCHIVE_FILTER_NONE;
    }
}

constexpr bool isArchive(InputFormat format) {
    return format == InputFormat::Zip || format == InputFormat::Tar;
}

}  // namespace

DecompressedSource::DecompressedSource(int fd, const InputStart& start, bool waitsForData)
    : format_(formatOf(start)),
      ownInput_(std::make_unique<DescriptorInput>(fd, start, waitsForData)),
      input_(*ownInput_) {}

DecompressedSource::DecompressedSource(DescriptorInput& input, InputFormat format)
    : format_(format), input_(input), streamOnly_(true) {}

DecompressedSource::~DecompressedSource() {
    if (archive_ != nullptr) calls_->readFree(archive_);
}

ssize_t DecompressedSource::readInput(archive* reading, void* self, const void** buffer) {
    auto& source = *static_cast<DecompressedSource*>(self);
    const ssize_t n = source.readPacked(buffer);
    if (n >= 0) return n;
    source.calls_->setError(reading, EIO, "%s", readFailureText(source.readError_).c_str());
    return -1;
}

ssize_t DecompressedSource::readPacked(const void** buffer) {
    ssize_t n = 0;
    if (decoded_ != nullptr || inner_ != nullptr) {
        ByteWindow window;
        if (nextDecoded(window)) {
            *buffer = window.begin;
            n = window.end - window.begin;
        }
    } else {
        n = input_.read(buffer_.data(), buffer_.size());
        if (n >= 0) {
            *buffer = buffer_.data();
        } else {
            readError_ = input_.error();
        }
    }
    if (readError_ != 0) return -1;
    packedBytes_ += static_cast<std::uint64_t>(n);
    if (n == 0) return 0;  // the bytes of the read before stay where they are
    last_ = static_cast<const unsigned char*>(*buffer);
    lastSize_ = static_cast<std::size_t>(n);
    if (archived_ == InputFormat::Zip) keepTail(last_, n);
    return n;
}

void DecompressedSource::keepTail(const unsigned char* bytes, ssize_t size) {
    const std::size_t n = static_cast<std::size_t>(size);
    tail_.insert(tail_.end(), n > KeptTail ? bytes + (n - KeptTail) : bytes, bytes + n);
    // Let go of what is too far from the end at most every KeptTail bytes, not on every read.
    if (tail_.size() > 2 * KeptTail) tail_.erase(tail_.begin(), tail_.end() - KeptTail);
}

bool DecompressedSource::nextDecoded(ByteWindow& window) {
    if (decoded_ != nullptr) {
        if (decoded_->next(window)) return true;
        readError_ = decoded_->error();
        return false;
    }
    if (!innerStartGiven_) {
        innerStartGiven_ = true;
        window.begin = innerStart_.data();
        window.end = innerStart_.data() + innerStart_.size();
        return true;
    }
    if (inner_->next(window)) return true;
    readError_ = inner_->error();
    return false;
}

bool DecompressedSource::open() {
    opened_ = true;
    if (format_ == InputFormat::Gzip || format_ == InputFormat::Zstd) {
        std::unique_ptr<StreamDecoder> decoder =
            format_ == InputFormat::Gzip ? makeGzipDecoder(error_) : makeZstdDecoder(error_);
        if (decoder == nullptr) {
            ended_ = true;
            return false;
        }
        decoded_ = std::make_unique<DecodedStream>(input_, std::move(decoder));
        const std::vector<unsigned char>& start = decoded_->readStart();
        // The text is read as it is, as a plain file's would be, unless it is packed again.
        archived_ = judgeStart(start.data(), start.size());
        direct_ = !isPacked(archived_);
        if (direct_) return true;
    } else if (!streamOnly_ && (format_ == InputFormat::Bzip2 || format_ == InputFormat::Xz)) {
        // The stream's text is read by a source of its own, so that it is read to its end
        // (and its check at the end looked at) also when it holds a tar, which ends before.
        inner_.reset(new DecompressedSource(input_, format_));
        ByteWindow window;
        while (judgeStart(innerStart_.data(), innerStart_.size()) == InputFormat::Undecided &&
               inner_->next(window))
            innerStart_.insert(innerStart_.end(), window.begin, window.end);
        innerStartGiven_ = innerStart_.empty();
        archived_ = judgeStart(innerStart_.data(), innerStart_.size());
        direct_ = !isPacked(archived_);
        if (direct_) return true;
    } else {
        archived_ = format_;
    }
    return openArchive();
}

bool DecompressedSource::openArchive() {
    calls_ = archiveCalls(error_);
    if (calls_ == nullptr) {
        ended_ = true;
        return false;
    }
    if (decoded_ == nullptr && inner_ == nullptr) buffer_.resize(BufferSize);
    archive_ = calls_->readNew();
    if (archive_ == nullptr) {
        error_ = ENOMEM;
        ended_ = true;
        return false;
    }
    // The formats the input's first bytes are judged packed by (see isPacked); raw is a
    // compressed file that holds no archive, and empty one that holds nothing. The zip reader of
    // streams reads the members in the order they stand, and the members before a damaged one, on a
    // pipe too.
    calls_->supportGzip(archive_);
    calls_->supportBzip2(archive_);
    calls_->supportXz(archive_);
    calls_->supportZstd(archive_);
    if (!streamOnly_) {
        calls_->supportTar(archive_);
        calls_->supportZip(archive_);
    }
    calls_->supportRaw(archive_);
    calls_->supportEmpty(archive_);
    nameArchive();
    if (calls_->open(archive_, this, nullptr, readInput, nullptr) < ARCHIVE_WARN) {
        fail();
        ended_ = true;
        return false;
    }
    // libarchive takes a stream it cannot read whole for bytes of no format: a bzip2 or xz
    // stream cut within its first block, say.
    if (!isArchive(archived_) && calls_->filterCode(archive_, 0) != filterOf(archived_)) {
        damage("cut short or damaged at its start");
        ended_ = true;
        return false;
    }
    return true;
}

void DecompressedSource::fail() {
    if (readError_ != 0) {
        error_ = readError_;
    } else if (archive_ != nullptr && calls_->errorNumber(archive_) == ENOMEM) {
        error_ = ENOMEM;
    } else {
        const char* said = archive_ != nullptr ? calls_->errorString(archive_) : nullptr;
        damage(said != nullptr ? said : "damaged data");
    }
}

void DecompressedSource::damage(std::string what) {
    // libarchive ends some of its texts with a line end; the message line has its own.
    while (!what.empty() && (what.back() == '\n' || what.back() == ' ')) what.pop_back();
    error_ = describedFailure(where_ + ": " + what);
}

// The kind of archive libarchive reads, once it has read a header: "tar", "zip", or null for a
// compressed file that is no archive.
const char* DecompressedSource::archiveKind() const {
    const int base = calls_->format(archive_) & ARCHIVE_FORMAT_BASE_MASK;
    return base == ARCHIVE_FORMAT_TAR ? "tar" : base == ARCHIVE_FORMAT_ZIP ? "zip" : nullptr;
}

void DecompressedSource::nameMember(archive_entry* entry) {
    const char* kind = archiveKind();
    if (kind == nullptr) return;
    const char* name = calls_->pathName(entry);
    member_ = std::string("member \"") + (name != nullptr ? name : "") + "\"";
    where_ = std::string(kind) + " " + member_;
}

void DecompressedSource::nameArchive() {
    const char* kind = entries_ > 0 ? archiveKind() : nullptr;
    if (kind == nullptr) {
        where_ =
            std::string(formatName(archived_)) + (isArchive(archived_) ? " archive" : " stream");
    } else {
        where_ = std::string(kind) + " archive, after " + member_;
    }
}

void DecompressedSource::checkEnd() {
    // A tar under a filter of libarchive's (a bzip2 or xz stream within a gzip or zstd one)
    // ends within its compressed stream, whose rest only libarchive could read: it stays unread.
    const bool filtered = calls_->filterCode(archive_, 0) != ARCHIVE_FILTER_NONE;
    if (filtered && (calls_->format(archive_) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_TAR)
        return;
    nameArchive();
    // After the end only zero bytes may follow: those libarchive was given but did not take (it
    // reads ahead within the last buffer it was given, which stays valid until the next read),
    // then the rest of the input.
    const std::uint64_t taken = static_cast<std::uint64_t>(calls_->filterBytes(archive_, -1));
    const std::uint64_t left = taken < packedBytes_ ? packedBytes_ - taken : 0;
    const std::size_t after = left < lastSize_ ? static_cast<std::size_t>(left) : lastSize_;
    bool zeros = std::all_of(last_ + (lastSize_ - after), last_ + lastSize_,
                             [](unsigned char c) { return c == 0; });
    const void* rest = nullptr;
    ssize_t n;
    while ((n = readPacked(&rest)) > 0) {
        const auto* bytes = static_cast<const unsigned char*>(rest);
        zeros = zeros && std::all_of(bytes, bytes + n, [](unsigned char c) { return c == 0; });
    }
    if (n < 0) {
        error_ = readError_;
    } else if (archived_ == InputFormat::Zip) {
        checkZipEnd();
    } else if (!zeros) {
        damage("data after its end");
    }
}

void DecompressedSource::checkZipEnd() {
    // The zip reader of streams stops at the central directory, which it does not read: the
    // archive is whole when the input ends with an end record that agrees with what came.
    // The record and its comment may be followed by zero bytes, as any format's end may.
    const std::size_t size = tail_.size();
    std::size_t zeros = size;
    while (zeros > 0 && tail_[zeros - 1] == 0) --zeros;
    std::size_t at = size;
    for (std::size_t back = EndRecordSize; back <= size && at == size; ++back) {
        const unsigned char* record = tail_.data() + (size - back);
        const std::size_t end =
            size - back + EndRecordSize + littleEndian(record + CommentSizeAt, 2);
        if (size - back + ZipTail < zeros) break;  // too far from the end for the record
        if (std::equal(std::begin(EndSignature), std::end(EndSignature), record) && end >= zeros &&
            end <= size)
            at = size - back;
    }
    if (at == size) {
        damage("central directory or end record cut short or missing, or data after it");
        return;
    }
    // The central directory ends where the end records begin: the zip64 record, when a locator
    // just before the end record says where it is, else the end record. The zip64 record holds
    // the values the end record has no room for.
    const unsigned char* record = tail_.data() + at;
    const std::uint64_t kept = packedBytes_ - size;  // where the tail begins in the input
    std::uint64_t directoryEnd = kept + at;
    std::uint64_t entries = littleEndian(record + EntriesAt, 2);
    std::uint64_t directorySize = littleEndian(record + DirectorySizeAt, 4);
    std::uint64_t directoryOffset = littleEndian(record + DirectoryOffsetAt, 4);
    if (at >= Zip64LocatorSize &&
        std::equal(std::begin(Zip64LocatorSignature), std::end(Zip64LocatorSignature),
                   record - Zip64LocatorSize)) {
        directoryEnd = littleEndian(record - Zip64LocatorSize + Zip64RecordAt, 8);
        if (directoryEnd < kept || directoryEnd - kept + Zip64RecordSize > size) {
            damage("zip64 end record missing");
            return;
        }
        const unsigned char* zip64 = tail_.data() + (directoryEnd - kept);
        entries = littleEndian(zip64 + Zip64EntriesAt, 8);
        directorySize = littleEndian(zip64 + Zip64DirectorySizeAt, 8);
        directoryOffset = littleEndian(zip64 + Zip64DirectoryOffsetAt, 8);
    } else if (directorySize == 0xffffffff || directoryOffset == 0xffffffff) {
        damage("zip64 end record missing");
        return;
    }
    if (directoryOffset + directorySize != directoryEnd ||
        (entries != 0xffff && entries != entries_)) {
        damage("central directory does not agree with the members");
    }
}

DecompressedSource::Piece DecompressedSource::nextPiece(ByteWindow& window) {
    for (;;) {
        if (blockOffset_ > memberOffset_) {
            const std::int64_t hole = blockOffset_ - memberOffset_;
            const std::size_t size = hole < static_cast<std::int64_t>(ZeroPiece)
                                         ? static_cast<std::size_t>(hole)
                                         : ZeroPiece;
            window.begin = Zeros;
            window.end = Zeros + size;
            memberOffset_ += static_cast<std::int64_t>(size);
            return Piece::Bytes;
        }
        if (blockSize_ > 0) {
            window.begin = block_;
            window.end = block_ + blockSize_;
            memberOffset_ = blockOffset_ + static_cast<std::int64_t>(blockSize_);
            blockOffset_ = memberOffset_;
            blockSize_ = 0;
            return Piece::Bytes;
        }
        const void* block = nullptr;
        std::size_t size = 0;
        la_int64_t offset = 0;
        const int status = calls_->dataBlock(archive_, &block, &size, &offset);
        if (status == ARCHIVE_EOF) return Piece::MemberEnd;
        // A warning on a member's bytes is damage: a CRC that does not match, say.
        if (status < ARCHIVE_OK) {
            fail();
            return Piece::Failed;
        }
        block_ = static_cast<const unsigned char*>(block);
        blockSize_ = size;
        blockOffset_ = offset;
    }
}

bool DecompressedSource::nextMember() {
    for (;;) {
        archive_entry* entry = nullptr;
        nameArchive();
        const int status = calls_->nextHeader(archive_, &entry);
        if (status == ARCHIVE_EOF) {
            checkEnd();
            return false;
        }
        // A header libarchive would skip (ARCHIVE_RETRY) is damage that hides members; a
        // warning about a header (a name in another character set, say) is not.
        if (status == ARCHIVE_RETRY || status < ARCHIVE_WARN) {
            fail();
            return false;
        }
        if (entries_++ == 0) {
            // libarchive reads an archive whose first header it cannot take as bytes of no
            // format.
            const int base = calls_->format(archive_) & ARCHIVE_FORMAT_BASE_MASK;
            if ((archived_ == InputFormat::Tar && base != ARCHIVE_FORMAT_TAR) ||
                (archived_ == InputFormat::Zip && base != ARCHIVE_FORMAT_ZIP)) {
                damage("first header damaged or cut short");
                return false;
            }
        }
        nameMember(entry);
        if (calls_->fileType(entry) != AE_IFREG) continue;
        block_ = nullptr;
        blockSize_ = 0;
        blockOffset_ = memberOffset_ = 0;
        ++memberSerial_;
        if (calls_->format(archive_) == ARCHIVE_FORMAT_RAW) return true;
        const char* path = calls_->pathName(entry);
        memberName_ = path != nullptr ? path : "";

        // An archive's member is judged by its first bytes, kept to be handed out first.
        judged_.clear();
        ByteWindow piece;
        afterJudged_ = Piece::Bytes;
        while (judged_.size() < JudgedBytes && (afterJudged_ = nextPiece(piece)) == Piece::Bytes) {
            judged_.insert(judged_.end(), piece.begin, piece.end);
        }
        const std::size_t judged = judged_.size() < JudgedBytes ? judged_.size() : JudgedBytes;
        if (judged > 0 && std::memchr(judged_.data(), '\0', judged) != nullptr) {
            if (afterJudged_ == Piece::Failed) return false;
            continue;  // binary: skipped
        }
        // A failure after text is reported once that text is handed out.
        judgedGiven_ = judged_.empty();
        return true;
    }
}

bool DecompressedSource::next(ByteWindow& window) {
    if (!opened_ && !open()) return false;
    for (;;) {
        if (direct_) {
            if (!nextDecoded(window)) {
                error_ = readError_;
                return false;
            }
        } else if (!judgedGiven_) {
            judgedGiven_ = true;
            window.begin = judged_.data();
            window.end = judged_.data() + judged_.size();
        } else if (ended_) {
            return false;
        } else if (!inMember_) {
            inMember_ = nextMember();
            if (!inMember_) {
                ended_ = true;
                return false;
            }
            continue;
        } else {
            const Piece piece = afterJudged_ != Piece::Bytes ? afterJudged_ : nextPiece(window);
            afterJudged_ = Piece::Bytes;
            if (piece == Piece::Failed) {
                ended_ = true;
                return false;
            }
            if (piece == Piece::MemberEnd) {
                inMember_ = false;
                continue;
            }
        }
        const std::uint64_t size = static_cast<std::uint64_t>(window.end - window.begin);
        window.offset = bytesOut_;
        bytesOut_ += size;
        return true;
    }
}
