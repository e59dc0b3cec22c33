#pragma once

#include <cstdint>

#include "engine/eco/eco_entry.h"
#include "engine/eco/eco_row.h"
#include "engine/memory/hash_table.h"

// Buckets and entry limit of the classification table.
constexpr std::uint32_t EcoTableBuckets = 61;
constexpr std::uint32_t EcoTableLimit = 1000;

// The opening classification: every row of a row table filed by its position key in a
// HashTable. The entries live in ecoEntryPool, which the table empties as a whole when it is
// destroyed, so only one EcoTable may exist at a time.
class EcoTable {
  public:
    // Loads the compiled rows.
    EcoTable();
    // Loads rows up to their end row (a row with a null code), in order; a row whose key
    // repeats an earlier row's is refused and stays unlinked in the pool.
    explicit EcoTable(const EcoRow* rows);
    // Empties ecoEntryPool (every entry, linked or refused), then frees the hash table.
    ~EcoTable();

    EcoTable(const EcoTable&) = delete;
    EcoTable& operator=(const EcoTable&) = delete;

    // The entry classifying the position with this key, or null.
    const EcoEntry* find(std::uint64_t key) const;
    // Entries stored.
    std::uint32_t entryCount() const { return table->count(); }

  private:
    HashTable* table;
};
