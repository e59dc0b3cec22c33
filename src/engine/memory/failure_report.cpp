#include "engine/memory/failure_report.h"

#include <cstdio>
#include <cstdlib>

#include "platform/message_box.h"

// Room for the report's text; a longer text is cut to fit.
constexpr int FailureTextSize = 200;

void reportAssertionFailure(const char* expression, const char* file, int line) {
    char text[FailureTextSize];
    // The texts are arguments, never the format: a '%' in them is printed as it stands.
    std::snprintf(text, sizeof text, "Assertion failed: %s at %s line %d",
                  expression != nullptr ? expression : "", file != nullptr ? file : "", line);
    showMessageBox("Bug!", text);
    std::abort();
}
