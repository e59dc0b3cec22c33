#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/write_behind.h"

// OutputFile: a file written under a temporary name in the directory of the name asked for (of
// the file a link names), which gets that name only when it is complete (commit); a device, a
// pipe or a socket is written as it is. Its bytes are written in large blocks on a thread of its
// own (see WriteBehind). Until then the temporary file is removed on every way out: the owner's
// end, an error, and a signal that ends the program. The first failure (of the making, a write or
// the rename) is kept with its errno, and makes every later call do nothing.
class OutputFile {
  public:
    explicit OutputFile(std::string name);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Adds bytes, written a block at a time.
    void write(const char* text, std::size_t length);
    // No more bytes come: what is held goes to be written now, while the caller does other work.
    void lastWritten();
    // The descriptor, for a writer of its own, with everything written before it on the file.
    int descriptor();
    // Records a failure of a writer of its own.
    void fail(int error);
    // Writes what is held and gives the file its name.
    bool commit();

    bool failed() const { return error() != 0; }
    int error() const { return error_ != 0 || behind_ == nullptr ? error_ : behind_->error(); }
    const std::string& name() const { return name_; }
    // The directory the file is made in ("." for a name without one).
    const std::string& directory() const { return directory_; }

  private:
    // Writes everything held and waits for it; false when a write failed.
    bool flush();

    std::string name_;
    std::string directory_;
    std::string temporary_;
    bool inPlace_ = false;  // the name is no regular file: written as it is, never renamed
    int fd_ = -1;
    int error_ = 0;
    std::string held_;
    std::unique_ptr<WriteBehind> behind_;
};
