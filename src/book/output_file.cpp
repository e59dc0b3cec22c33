#include "book/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/removal_on_signal.h"

namespace {

// The bytes gathered before they go to be written.
constexpr std::size_t BlockBytes = 1024 * 1024;

std::string directoryOf(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : name.substr(0, slash);
}

}  // namespace

OutputFile::OutputFile(std::string name) : name_(std::move(name)) {
    struct stat target;
    if (::stat(name_.c_str(), &target) == 0 && !S_ISREG(target.st_mode) &&
        !S_ISDIR(target.st_mode)) {
        // A device, a pipe or a socket (/dev/null, /dev/stdout) is written as it is: renaming a
        // file over it would put a regular file in its place. Such a target keeps nothing, so
        // the book's runs go to the directory for temporary files.
        inPlace_ = true;
        const char* temporaries = std::getenv("TMPDIR");
        directory_ = temporaries != nullptr && *temporaries != '\0' ? temporaries : "/tmp";
        fd_ = ::open(name_.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd_ < 0) {
            error_ = errno;
            return;
        }
        held_.reserve(BlockBytes);
        behind_ = std::make_unique<WriteBehind>(fd_);
        return;
    }
    // A link to a file: the file is replaced, and the link stays.
    char* resolved = ::realpath(name_.c_str(), nullptr);
    if (resolved != nullptr) {
        struct stat link;
        if (::lstat(name_.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) name_ = resolved;
        std::free(resolved);
    }
    directory_ = directoryOf(name_);
    const std::size_t slash = name_.rfind('/');
    const std::string base = slash == std::string::npos ? name_ : name_.substr(slash + 1);
    // A name of its own beside the one asked for: hidden, and told apart by the process and a
    // count, so that two outputs of one run, or two runs, never share one.
    static int made = 0;
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temporary_ = (directory_ == "/" ? "" : directory_) + "/." + base + "." +
                     std::to_string(::getpid()) + "." + std::to_string(made++) + ".tmp";
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
        error_ = errno != 0 ? errno : EEXIST;
        return;
    }
    removeOnSignal(temporary_.c_str());
    held_.reserve(BlockBytes);
    behind_ = std::make_unique<WriteBehind>(fd_);
}

OutputFile::~OutputFile() {
    // What is still waiting is not written any more.
    behind_.reset();
    if (fd_ < 0) return;
    ::close(fd_);
    if (inPlace_) return;
    ::unlink(temporary_.c_str());
    keepOnSignal(temporary_.c_str());
}

bool OutputFile::flush() {
    if (failed()) return false;
    error_ = behind_->drain(held_);
    return error_ == 0;
}

void OutputFile::write(const char* text, std::size_t length) {
    if (failed()) return;
    if (held_.size() + length > BlockBytes) behind_->hand(held_);
    held_.append(text, length);
}

void OutputFile::lastWritten() {
    if (!failed()) behind_->hand(held_);
}

int OutputFile::descriptor() {
    flush();
    return fd_;
}

void OutputFile::fail(int error) {
    if (!failed()) error_ = error != 0 ? error : EIO;
}

// Closes a descriptor on a thread of its own: the last descriptor of a replaced file frees its
// pages, the work of milliseconds for a large one, which need not hold up the run (should the run
// end first, the system closes it as the process goes).
static void closeAside(int fd) {
    try {
        std::thread([fd] { ::close(fd); }).detach();
    } catch (const std::system_error&) {
        ::close(fd);
    }
}

bool OutputFile::commit() {
    if (!flush()) return false;
    behind_->retire();
    if (inPlace_) {
        if (::close(fd_) != 0) error_ = errno;
        fd_ = -1;
        return error_ == 0;
    }
    // The file this one replaces, held until it has been replaced, so that its pages are freed
    // aside rather than by the rename (a link of its own, should it be one).
    const int replaced = ::open(name_.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (::close(fd_) != 0) {
        error_ = errno;
    } else if (::rename(temporary_.c_str(), name_.c_str()) != 0) {
        error_ = errno;
    }
    if (replaced >= 0) closeAside(replaced);
    if (error_ != 0) ::unlink(temporary_.c_str());
    keepOnSignal(temporary_.c_str());
    fd_ = -1;
    return error_ == 0;
}
