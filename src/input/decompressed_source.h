#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

#include "input/byte_source.h"
#include "input/decoded_stream.h"
#include "input/descriptor_input.h"
#include "input/input_start.h"

struct archive;
struct archive_entry;
struct ArchiveCalls;

// DecompressedSource: the text of a compressed file (gzip, bzip2, xz, zstd) or of an archive's
// members (zip, tar, compressed tar) read from a descriptor, as one stream of bytes in the
// archive's order. gzip and zstd streams are decoded by their own libraries (see
// DecodedStream), bzip2 and xz streams by libarchive in a source of their own; when the decoded
// text begins as packed input itself (a tar archive, say), libarchive reads it, as it reads zip
// and tar. Only regular members are read, and of
// those only the ones whose first JudgedBytes bytes (the whole member when shorter) hold no NUL
// byte: directories, links and binary members are skipped. A compressed file that is no archive
// is its one member, taken whatever it holds, so it reads exactly as the same bytes given plain.
// Damaged or truncated data ends the input with a described failure (see read_failure.h) that
// says what is wrong and where (the stream, the archive or its member), after all the text of a
// gzip or zstd stream that could be decoded before it, and after the text libarchive handed out
// before it otherwise (it drops its last block); a failing read of the descriptor ends it with
// the read's errno. The descriptor stays open and belongs to the caller.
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
    // An archive's members are the parts, named by their paths in it.
    std::uint64_t partSerial() const override { return memberSerial_; }
    std::string partName() const override { return memberName_; }

    // The decompressed bytes handed out so far (what the PGN readers see).
    std::uint64_t bytesOut() const { return bytesOut_; }

  private:
    // What reading a member's bytes gave.
    enum class Piece { Bytes, MemberEnd, Failed };

    static ssize_t readInput(archive*, void* self, const void** buffer);
    // The next packed bytes for libarchive: n of them at *buffer, 0 at the end, -1 on failure
    // (readError_ says why).
    ssize_t readPacked(const void** buffer);
    // Keeps the last bytes of a zip, where its end record stands.
    void keepTail(const unsigned char* bytes, ssize_t size);
    bool open();
    bool openArchive();
    bool nextMember();
    Piece nextPiece(ByteWindow& window);
    // After the last member: ends with damage unless the input is whole, with nothing but zero
    // bytes after the end (a zip: nothing after the end record that agrees with the members).
    void checkEnd();
    void checkZipEnd();
    // Names the member whose bytes come next in the failures, or the archive (the stream), after
    // the last member read.
    const char* archiveKind() const;
    void nameMember(archive_entry* entry);
    void nameArchive();
    // Ends with libarchive's failure, or with damage: what is wrong, where_ says where.
    void fail();
    void damage(std::string what);

    // A bzip2 or xz stream's text alone, read from an outer source's input, for it to judge.
    DecompressedSource(DescriptorInput& input, InputFormat format);
    // The next window of a decoded stream's text (the start it was judged by first); false at
    // its end or failure (readError_ says which).
    bool nextDecoded(ByteWindow& window);

    const InputFormat format_;
    InputFormat archived_ = InputFormat::Plain;  // the format libarchive reads, when it does
    std::unique_ptr<DescriptorInput> ownInput_;  // null for a source read from an outer one's
    DescriptorInput& input_;
    const bool streamOnly_ = false;      // reads the stream's text alone, never as an archive
    std::vector<unsigned char> buffer_;  // the descriptor's bytes for libarchive

    // A gzip or zstd stream's text; handed out as it is unless libarchive reads it.
    std::unique_ptr<DecodedStream> decoded_;
    // Or a bzip2 or xz stream's text, read by libarchive in a source of its own, and its start.
    std::unique_ptr<DecompressedSource> inner_;
    std::vector<unsigned char> innerStart_;
    bool innerStartGiven_ = true;
    bool direct_ = false;

    const ArchiveCalls* calls_ = nullptr;
    archive* archive_ = nullptr;
    bool opened_ = false;
    bool inMember_ = false;
    bool ended_ = false;
    int error_ = 0;
    int readError_ = 0;              // why libarchive's input failed: errno, ECANCELED or damage
    std::string where_;              // what a failure names: the stream, the archive or its member
    std::string member_;             // the last member read, as failures name it
    std::uint64_t entries_ = 0;      // the archive's headers read
    std::uint64_t packedBytes_ = 0;  // the bytes given to libarchive
    const unsigned char* last_ = nullptr;  // the last bytes given to libarchive
    std::size_t lastSize_ = 0;
    std::vector<unsigned char> tail_;  // a zip's last bytes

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
    std::uint64_t memberSerial_ = 0;
    std::string memberName_;  // empty for the one member of a compressed file
};
