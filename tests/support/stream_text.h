#pragma once

#include <cstdio>
#include <string>

// Everything written to a stream that can be read back (a temporary file), from its start.
inline std::string contents(FILE* stream) {
    std::string text;
    std::rewind(stream);
    for (int c; (c = std::fgetc(stream)) != EOF;) text.push_back(static_cast<char>(c));
    return text;
}
