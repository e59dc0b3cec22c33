#include "engine/eco/eco_table.h"

#include "engine/memory/failure_report.h"

// Destroying a table empties the whole pool, which would pull entries from under another one.
static bool tableAlive = false;

EcoTable::EcoTable() : EcoTable(EcoRows) {}

EcoTable::EcoTable(const EcoRow* rows) : table(nullptr) {
    if (tableAlive)
        reportAssertionFailure("only one EcoTable at a time", "eco_table.cpp", __LINE__);
    tableAlive = true;
    table = new HashTable(EcoTableBuckets, EcoTableLimit);
    for (const EcoRow* row = rows; row->code != nullptr; ++row) {
        // A refused entry (a repeated key, or a full table) stays in the pool until it is emptied.
        table->insert(new EcoEntry(row->code, row->name, row->key.value()), true);
    }
}

EcoTable::~EcoTable() {
    // The entries vanish with their blocks; their destructors have nothing to release.
    ecoEntryPool.freeAll(true);
    delete table;
    tableAlive = false;
}

const EcoEntry* EcoTable::find(std::uint64_t key) const {
    const EcoEntry target(nullptr, nullptr, key);
    // Only EcoEntry records are ever linked into this table.
    return static_cast<const EcoEntry*>(table->find(target));
}
