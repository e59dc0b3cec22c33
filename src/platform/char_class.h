#pragma once

// Character classes of PGN text. ASCII only, independent of the locale: bytes 128..255 and the
// end marker -1 belong to no class, and upper-casing leaves them alone.

constexpr bool isWhiteSpace(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

constexpr bool isUpperLetter(int c) { return c >= 'A' && c <= 'Z'; }

constexpr bool isLowerLetter(int c) { return c >= 'a' && c <= 'z'; }

constexpr bool isLetter(int c) { return isUpperLetter(c) || isLowerLetter(c); }

constexpr bool isDigit(int c) { return c >= '0' && c <= '9'; }

constexpr int toUpperAscii(int c) { return isLowerLetter(c) ? c - 'a' + 'A' : c; }
