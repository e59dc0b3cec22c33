#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/memory/block_pool.h"
#include "engine/memory/hash_table.h"

// Three characters of code, kept without a terminator.
constexpr int EcoCodeLength = 3;

// One classified position in the EcoTable: the position key, the opening name (pointing into
// the static row table, not copied) and the ECO code. Entries live in ecoEntryPool.
class EcoEntry : public HashEntry {
  public:
    // Either text may be null. The first three characters of code are kept, zero-filled when
    // it is shorter; a null code is the empty code. A null name stays null.
    EcoEntry(const char* code, const char* name, std::uint64_t key);
    ~EcoEntry() override = default;

    EcoEntry(const EcoEntry&) = delete;
    EcoEntry& operator=(const EcoEntry&) = delete;

    // Entries made with new take a block of their real size from ecoEntryPool and give it back
    // when deleted.
    static void* operator new(std::size_t size) { return ecoEntryPool.allocate(size); }
    static void operator delete(void* block) { ecoEntryPool.free(block); }

    bool equals(const HashEntry& other) const override { return key() == other.key(); }
    std::uint64_t key() const override { return positionKey; }

    const char* name() const { return openingName; }
    // The code read with its length: the field has no terminator.
    std::string_view code() const;

  private:
    std::uint64_t positionKey;
    const char* openingName;
    char codeField[EcoCodeLength];
};

static_assert(FitsPoolBlock<EcoEntry>);
