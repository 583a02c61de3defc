/*
 * Gathers timings while Google Benchmark runs and prints them as a Markdown table at the end.
 * RunWithRatios hands the reporter to the library, which calls ReportRuns as results come in and
 * Finalize after the last. ReportRuns files each usable result under its row and side, and
 * Finalize pairs the sides. Both also call the base class, which keeps the usual console lines.
 */
#include "bench/ratio_report.h"

#include <stdio.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

namespace {

struct Measure {
  // Below zero means not measured; Finalize tests for that.
  double seconds = -1;  // per iteration
  double value = -1;    // the counter "value", when set
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // With repetitions, the fastest stands for the row; without, the one run.
      bool fastest = run.run_type == Run::RT_Aggregate && run.aggregate_name == "min";
      // This also keeps zero iterations out of the division below.
      if (run.error_occurred || run.iterations == 0) continue;
      if (run.run_type == Run::RT_Aggregate && !fastest) continue;
      std::string name = run.run_name.function_name;  // without /real_time
      // The last slash splits the name, so a row may contain slashes: "A/B/path" is row "A/B",
      // side "path".
      size_t slash = name.rfind('/');
      if (slash == std::string::npos) continue;
      std::string side = name.substr(slash + 1);
      if (side != "path" && side != "floor") continue;
      std::string row = name.substr(0, slash);
      // The map sorts by name; order_ keeps the order in which rows first came.
      if (rows_.count(row) == 0) order_.push_back(row);
      Measure& measure = rows_[row][side];
      if (!fastest && run.repetitions > 1) continue;
      measure.seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
      auto value = run.counters.find("value");
      if (value != run.counters.end()) measure.value = value->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    printf("\n| row | path | floor | ratio |\n|---|---|---|---|\n");
    for (const std::string& row : order_) {
      Measure path = rows_[row]["path"], floor = rows_[row]["floor"];
      // A row with one side missing, as when a filter or an error left it out, gets no line.
      if (path.seconds < 0 || floor.seconds < 0) continue;
      if (path.value >= 0 && floor.value >= 0) {
        printf("| %s | %.1f | %.1f | %.2fx |\n", row.c_str(), path.value, floor.value,
               floor.value > 0 ? path.value / floor.value : 0.0);
      } else {
        // With 3 ms for path and 2 ms for floor the ratio reads 1.50x.
        printf("| %s | %s | %s | %.2fx |\n", row.c_str(), Time(path.seconds).c_str(),
               Time(floor.seconds).c_str(), path.seconds / floor.seconds);
      }
    }
    fflush(stdout);
  }

 private:
  static std::string Time(double seconds) {
    char text[32];
    // From one millisecond up the unit is ms: 0.002 gives "2.00 ms", 0.0005 gives "500.0 us".
    if (seconds >= 1e-3) {
      snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
    } else {
      snprintf(text, sizeof text, "%.1f us", seconds * 1e6);
    }
    return text;
  }

  std::vector<std::string> order_;
  std::map<std::string, std::map<std::string, Measure>> rows_;
};

}  // namespace

int RunWithRatios(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
