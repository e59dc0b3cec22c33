#include "platform/message_box.h"

#include <cstdio>

void showMessageBox(const char* title, const char* text) {
    // Written piecewise: the text is data, never a format.
    if (title != nullptr && title[0] != '\0') {
        std::fputs(title, stderr);
        std::fputs(": ", stderr);
    }
    std::fputs(text != nullptr ? text : "", stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}
