// The bench programs' report: every row is timed twice in the same run, the program's own
// path ("ROW/path") and the least that path could cost ("ROW/floor"); after Google
// Benchmark's own lines a table gives each row's two times and their ratio. A row whose
// benchmarks set the counter "value" (bytes, kilobytes) compares that counter instead.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// Registers a benchmark as benchmark::RegisterBenchmark does, with the fastest of its
// repetitions as a statistic: on a machine that others load too, the least time a path
// took is the fairest measure of what it costs.
template <typename... Arguments>
benchmark::internal::Benchmark* Register(const std::string& name, Arguments&&... arguments) {
  return benchmark::RegisterBenchmark(name.c_str(), std::forward<Arguments>(arguments)...)
      ->ComputeStatistics("min", [](const std::vector<double>& values) {
        return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
      });
}

// Runs the benchmarks chosen on the command line with the ratio table behind them.
int RunWithRatios(int argc, char** argv);

}  // namespace bench
