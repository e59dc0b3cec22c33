#pragma once

// The running program's own path, so that its data files can be placed beside it: the real path of
// the executable (symbolic links resolved) when the system tells it, else argv0 as given. The
// result lives in a static buffer of PATH_MAX bytes, or is argv0 itself (never null; "" for a null
// argv0).
const char* executablePath(const char* argv0);
