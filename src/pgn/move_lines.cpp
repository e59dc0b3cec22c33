#include "pgn/move_lines.h"

#include "notation/san_writer.h"

// The separator is one character, a blank or a line end, before every text: the text is written
// behind its place, and the character is chosen once the text's length is known.
char* MoveLines::reserveText() {
    if (end >= roomEnd) {
        const std::size_t used = static_cast<std::size_t>(end - buffer.data());
        buffer.resize(buffer.size() * 2 + 256);
        end = buffer.data() + used;
        roomEnd = buffer.data() + buffer.size() - SanBufferSize;
    }
    return end + 1;
}

void MoveLines::commitText(char* text, int length) {
    const bool wrap = lineLength + 1 + length >= LineWrapLimit;
    lineLength = (wrap ? 0 : lineLength + 1) + length;
    text[-1] = wrap ? '\n' : ' ';
    end = text + length;
}
