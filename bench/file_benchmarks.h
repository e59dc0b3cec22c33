#pragma once

#include <benchmark/benchmark.h>

#include <string>

// The main of the benchmarks that read a PGN file: Google Benchmark's own options first, then the
// file, which takes the place of `path`'s default.
inline int runBenchmarksOnFile(int argc, char** argv, std::string& path) {
    benchmark::Initialize(&argc, argv);
    if (argc > 1) path = argv[1];
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
