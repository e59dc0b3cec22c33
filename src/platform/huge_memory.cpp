#include "platform/huge_memory.h"

#include <cstdlib>
#include <new>

#include <sys/mman.h>

void HugeMemoryFree::operator()(void* piece) const { std::free(piece); }

HugePiece allocateHugePiece() {
    void* piece = std::aligned_alloc(HugePieceBytes, HugePieceBytes);
    if (piece == nullptr) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    // Only advice: without huge pages the piece is small pages, as any memory.
    ::madvise(piece, HugePieceBytes, MADV_HUGEPAGE);
#endif
    return HugePiece(piece);
}
