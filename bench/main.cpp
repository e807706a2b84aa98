// The benchmarks' entry: Google Benchmark's own, with the engine's log (and the physics
// library's banner) silenced, so that only the benchmark table is printed.
#include <benchmark/benchmark.h>

#include "engine/base/Log.h"

int main(int argc, char** argv) {
    engine::setLogQuiet(true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
