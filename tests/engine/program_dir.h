#pragma once

// Test helper: points the engine's programPath at a program inside a scratch directory (or at any
// given path) for the life of the object, then clears it again.

#include <cstring>
#include <filesystem>
#include <string>

#include "engine/globals.h"

class ProgramPathOverride {
  public:
    explicit ProgramPathOverride(const std::string& path) {
        buffer_ = new char[path.size() + 1];
        std::memcpy(buffer_, path.c_str(), path.size() + 1);
        programPath = buffer_;
    }
    ~ProgramPathOverride() {
        programPath = nullptr;
        delete[] buffer_;
    }
    ProgramPathOverride(const ProgramPathOverride&) = delete;
    ProgramPathOverride& operator=(const ProgramPathOverride&) = delete;

  private:
    char* buffer_;
};

// Runs a block with another current directory, restoring the old one afterwards.
class CurrentDirectory {
  public:
    explicit CurrentDirectory(const std::string& path) : saved_(std::filesystem::current_path()) {
        std::filesystem::current_path(path);
    }
    ~CurrentDirectory() { std::filesystem::current_path(saved_); }
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;

  private:
    std::filesystem::path saved_;
};
