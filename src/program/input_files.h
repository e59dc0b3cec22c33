#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "input/buffer_pool.h"
#include "input/byte_source.h"
#include "input/read_ahead_source.h"

// OpenedFile: an input file opened for the run, and what kind of file it is.
struct OpenedFile {
    const char* name = nullptr;
    int fd = -1;
    bool regular = false;  // a regular file, whose size is known
    off_t size = 0;
};

// Opens every named file before any is read. Each one that cannot be opened (a directory counts
// as one) gets its "file not found: " line on err; nothing then, with every descriptor closed.
std::optional<std::vector<OpenedFile>> openInputFiles(const std::vector<const char*>& names,
                                                      FILE* err);

// Closes the descriptors of the files.
void closeInputFiles(const std::vector<OpenedFile>& files);

// FileSource: the source of an opened file, and whether its bytes are decompressed.
struct FileSource {
    std::unique_ptr<ByteSource> source;
    bool packed = false;
};

// The source of an opened file whose first bytes were not read yet, told by them: the bytes as
// they are (plain text), or decompressed (a compressed file or an archive). A pipe is widened
// first. With `mapped`, the plain text of a regular file is mapped rather than read (for the
// parallel reading, whose chunks then need no copy).
FileSource sourceOfFile(const OpenedFile& file, bool mapped = false);

// InputFiles: several opened files read as one stream of bytes, one after another in the order
// given, exactly as if they were joined into one file: each file's format is told by its own
// first bytes (plain, compressed, archive). With `readAhead`, compressed regular files are decoded
// ahead on threads of their own, up to MostDecodingAhead at once, the next ones in the order of
// the files. A file whose reading fails ends the stream with its error. The descriptors belong to
// the caller.
class InputFiles final : public ByteSource {
  public:
    static constexpr std::size_t MostDecodingAhead = 6;

    InputFiles(const std::vector<OpenedFile>& files, bool readAhead, std::size_t stackSize);
    ~InputFiles() override;
    InputFiles(const InputFiles&) = delete;
    InputFiles& operator=(const InputFiles&) = delete;

    // The bytes of all the files when they are all regular files of plain text, else 0 (the
    // text of a compressed file or a pipe is not known before it is read).
    std::uint64_t plainSize() const;

    bool next(ByteWindow& window) override;
    int error() const override { return error_; }
    void setWaitHook(WaitHook* hook) override;
    // Each file is a part, and each member of an archive among them; a part named by the file
    // unless its member has a name of its own.
    std::uint64_t partSerial() const override;
    std::string partName() const override;

  private:
    // One file of the stream: its source, made once it is known what the file holds.
    struct Part {
        OpenedFile file;
        std::unique_ptr<ByteSource> source;
        ReadAheadSource* ahead = nullptr;  // the source when it is read ahead
        bool plain = false;                // its bytes are read as they are
    };

    // Makes the source of a part whose first bytes were not read yet.
    void prepare(Part& part);
    // Starts the reading ahead of the parts after the current one, up to MostDecodingAhead.
    void startReadingAhead();
    // Moves on to the next part; false when there is none.
    bool advance();

    bool readAhead_;
    std::size_t stackSize_;
    // The blocks the files are read ahead in, handed on from one file to the next.
    std::shared_ptr<BufferPool> blocks_;
    std::vector<Part> parts_;
    std::size_t current_ = 0;
    WaitHook* hook_ = nullptr;
    std::uint64_t offset_ = 0;  // of the next window in the whole stream
    int error_ = 0;
    bool ended_ = false;
};
