// Every benchmark binary starts the collector before the first benchmark, as
// the program entry does.
#include <benchmark/benchmark.h>

#include "runtime/gc.h"

int main(int argc, char** argv) {
    gc_init();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
