#pragma once

#include <cstddef>
#include <memory>

// Memory for a large buffer that lives long, in pieces of HugePieceBytes aligned to their size and
// asked to be backed by huge pages where the system has them: a few page faults where small pages
// take hundreds, and as few pages to free at the end.
constexpr std::size_t HugePieceBytes = 2 * 1024 * 1024;

struct HugeMemoryFree {
    void operator()(void* piece) const;
};
using HugePiece = std::unique_ptr<void, HugeMemoryFree>;

// A piece of HugePieceBytes bytes, not cleared; throws std::bad_alloc when there is no memory.
HugePiece allocateHugePiece();
