#include "input/decompressed_source.h"

#include <cerrno>
#include <cstring>

#include "input/archive_calls.h"

namespace {

// What a hole of a sparse member reads as, a piece at a time.
constexpr std::size_t ZeroPiece = 64 * 1024;
const unsigned char Zeros[ZeroPiece] = {};

}  // namespace

DecompressedSource::DecompressedSource(int fd, const InputStart& start, bool waitsForData)
    : format_(formatOf(start)), input_(fd, start, waitsForData) {}

DecompressedSource::~DecompressedSource() {
    if (archive_ != nullptr) calls_->readFree(archive_);
}

ssize_t DecompressedSource::readInput(archive* reading, void* self, const void** buffer) {
    auto& source = *static_cast<DecompressedSource*>(self);
    if (source.decoded_ != nullptr) {
        ByteWindow window;
        if (source.decoded_->next(window)) {
            *buffer = window.begin;
            return window.end - window.begin;
        }
        source.readError_ = source.decoded_->error();
    } else {
        const ssize_t n = source.input_.read(source.buffer_.data(), source.buffer_.size());
        if (n >= 0) {
            *buffer = source.buffer_.data();
            return n;
        }
        source.readError_ = source.input_.error();
    }
    if (source.readError_ == 0) return 0;
    source.calls_->setError(reading, source.readError_, "%s", std::strerror(source.readError_));
    return -1;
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
        direct_ = !isPacked(judgeStart(start.data(), start.size()));
        if (direct_) return true;
    }
    return openArchive();
}

bool DecompressedSource::openArchive() {
    calls_ = archiveCalls();
    if (calls_ == nullptr) {
        error_ = ELIBACC;  // libarchive, which reads these formats, cannot be loaded
        ended_ = true;
        return false;
    }
    if (decoded_ == nullptr) buffer_.resize(BufferSize);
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
    calls_->supportTar(archive_);
    calls_->supportZip(archive_);
    calls_->supportRaw(archive_);
    calls_->supportEmpty(archive_);
    if (calls_->open(archive_, this, nullptr, readInput, nullptr) < ARCHIVE_WARN) {
        fail();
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
        error_ = EIO;  // the data is damaged or cut short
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
        if (status < ARCHIVE_WARN) {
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
        const int status = calls_->nextHeader(archive_, &entry);
        if (status == ARCHIVE_EOF) return false;
        if (status == ARCHIVE_RETRY) continue;
        if (status < ARCHIVE_WARN) {
            fail();
            return false;
        }
        if (calls_->fileType(entry) != AE_IFREG) continue;
        block_ = nullptr;
        blockSize_ = 0;
        blockOffset_ = memberOffset_ = 0;
        if (calls_->format(archive_) == ARCHIVE_FORMAT_RAW) return true;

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
            if (!decoded_->next(window)) {
                error_ = decoded_->error();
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
