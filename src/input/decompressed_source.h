#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <sys/types.h>

#include "input/byte_source.h"
#include "input/decoded_stream.h"
#include "input/descriptor_input.h"
#include "input/input_start.h"

struct archive;
struct ArchiveCalls;

// DecompressedSource: the text of a compressed file (gzip, bzip2, xz, zstd) or of an archive's
// members (zip, tar, compressed tar) read from a descriptor, as one stream of bytes in the
// archive's order. gzip and zstd streams are decoded by their own libraries (see
// DecodedStream); when their decoded text begins as packed input itself (a tar archive, say),
// libarchive reads it, as it reads the other formats. Only regular members are read, and of
// those only the ones whose first JudgedBytes bytes (the whole member when shorter) hold no NUL
// byte: directories, links and binary members are skipped. A compressed file that is no archive
// is its one member, taken whatever it holds, so it reads exactly as the same bytes given plain.
// Damaged or truncated data ends the input with EIO, after all the text of a gzip or zstd stream
// that could be decoded before it, and after the text libarchive handed out before it otherwise
// (it drops its last block); a failing read of the descriptor ends it with the read's errno. The
// descriptor stays open and belongs to the caller.
class DecompressedSource final : public ByteSource {
  public:
    static constexpr std::size_t JudgedBytes = 8192;
    static constexpr std::size_t BufferSize = 256 * 1024;

    // `start` holds the first bytes already read from fd. An input that `waitsForData` (a pipe, a
    // terminal) tells the wait hook while it stays silent (see DescriptorInput).
    DecompressedSource(int fd, const InputStart& start, bool waitsForData);
    ~DecompressedSource() override;
    DecompressedSource(const DecompressedSource&) = delete;
    DecompressedSource& operator=(const DecompressedSource&) = delete;

    bool next(ByteWindow& window) override;
    int error() const override { return error_; }
    void setWaitHook(WaitHook* hook) override { input_.setWaitHook(hook); }

    // The decompressed bytes handed out so far (what the PGN readers see).
    std::uint64_t bytesOut() const { return bytesOut_; }

  private:
    // What reading a member's bytes gave.
    enum class Piece { Bytes, MemberEnd, Failed };

    static ssize_t readInput(archive*, void* self, const void** buffer);
    bool open();
    bool openArchive();
    bool nextMember();
    Piece nextPiece(ByteWindow& window);
    void fail();

    const InputFormat format_;
    DescriptorInput input_;
    std::vector<unsigned char> buffer_;  // the descriptor's bytes for libarchive

    // A gzip or zstd stream's text; handed out as it is unless libarchive reads it.
    std::unique_ptr<DecodedStream> decoded_;
    bool direct_ = false;

    const ArchiveCalls* calls_ = nullptr;
    archive* archive_ = nullptr;
    bool opened_ = false;
    bool inMember_ = false;
    bool ended_ = false;
    int error_ = 0;
    int readError_ = 0;  // why libarchive's input failed: errno, ECANCELED or EIO

    // The decompressor's block not yet handed out, and where it and the member's bytes handed
    // out so far stand in the member (they differ across a hole of a sparse member).
    const unsigned char* block_ = nullptr;
    std::size_t blockSize_ = 0;
    std::int64_t blockOffset_ = 0;
    std::int64_t memberOffset_ = 0;

    // The first bytes of an archive's member, read to judge it, and what came after them.
    std::vector<unsigned char> judged_;
    bool judgedGiven_ = true;
    Piece afterJudged_ = Piece::Bytes;

    std::uint64_t bytesOut_ = 0;
};
