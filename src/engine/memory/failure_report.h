#pragma once

// The one report of a broken internal invariant: shows the "Bug!" message with
// "Assertion failed: <expression> at <file> line <line>" and ends the process at once,
// without running any at-exit routine.
[[noreturn]] void reportAssertionFailure(const char* expression, const char* file, int line);
