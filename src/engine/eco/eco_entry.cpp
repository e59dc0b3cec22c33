/*
 * Keeps an opening's code in a fixed field of three characters and recovers its length on reading.
 */
#include "engine/eco/eco_entry.h"

EcoEntry::EcoEntry(const char* code, const char* name, std::uint64_t key)
    : positionKey(key), openingName(name), codeField{} {
    // EcoTable::find builds its search target this way; the field is already zeroed.
    if (code == nullptr) return;
    for (int i = 0; i < EcoCodeLength && code[i] != '\0'; ++i) codeField[i] = code[i];
}

std::string_view EcoEntry::code() const {
    std::size_t length = 0;
    while (length < EcoCodeLength && codeField[length] != '\0') ++length;
    return std::string_view(codeField, length);
}
