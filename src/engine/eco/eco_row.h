#pragma once

#include <cstdint>

#include "chess/hash_code.h"

// One row of the compiled opening classification: the ECO code ("A00".."E99"), the key of the
// opening's position and its name (empty where the code has no name of its own, never null).
struct EcoRow {
    const char* code;
    HashCode key;
    const char* name;
};

// The rows in ascending code order, generated from data/eco.tsv at build time; a row whose code
// is null ends the table.
extern const EcoRow EcoRows[];
// Rows before the end row.
extern const int EcoRowCount;
