#pragma once

#include <cstdint>

// The bytes of memory the process may still map under its limits on address space and on data
// (ulimit -v, ulimit -d), or UINT64_MAX when neither is set.
std::uint64_t memoryLeft();
