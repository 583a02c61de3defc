// The bench programs' report: every row is timed twice in the same run, the program's own
// path ("ROW/path") and the least that path could cost ("ROW/floor"); after Google
// Benchmark's own lines a table gives each row's two times and their ratio. A row whose
// benchmarks set the counter "value" (bytes, kilobytes) compares that counter instead.
#pragma once

#include <benchmark/benchmark.h>

namespace bench {

// Runs the benchmarks chosen on the command line with the ratio table behind them.
int RunWithRatios(int argc, char** argv);

}  // namespace bench
