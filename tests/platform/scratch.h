#pragma once

// Test helpers: a scratch directory removed afterwards, and a capture of standard error (where the
// message boxes and diagnostics go).

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// A fresh directory under the system's temporary directory, removed with all it holds.
class ScratchDir {
  public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "gamesift-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~ScratchDir() {
        std::error_code ignored;
        if (!path_.empty()) {
            // Make read-only entries removable again.
            std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
            std::filesystem::remove_all(path_, ignored);
        }
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    bool ok() const { return !path_.empty(); }
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

// Redirects file descriptor 2 into a temporary file while alive; text() returns what arrived.
class StderrCapture {
  public:
    StderrCapture() {
        std::fflush(stderr);
        saved_ = ::dup(2);
        captureFile_ = std::tmpfile();
        if (captureFile_ != nullptr) {
            ::dup2(::fileno(captureFile_), 2);
        }
    }
    ~StderrCapture() {
        restore();
        if (captureFile_ != nullptr) {
            std::fclose(captureFile_);
        }
    }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Stops capturing and returns everything written to standard error meanwhile.
    std::string text() {
        restore();
        std::string result;
        if (captureFile_ != nullptr) {
            std::rewind(captureFile_);
            char buffer[4096];
            size_t count;
            while ((count = std::fread(buffer, 1, sizeof buffer, captureFile_)) > 0) {
                result.append(buffer, count);
            }
        }
        return result;
    }

  private:
    void restore() {
        if (saved_ >= 0) {
            std::fflush(stderr);
            ::dup2(saved_, 2);
            ::close(saved_);
            saved_ = -1;
        }
    }

    int saved_ = -1;
    std::FILE* captureFile_ = nullptr;
};

inline std::string readWholeFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

inline void writeWholeFile(const std::string& name, const std::string& content) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << content;
}
