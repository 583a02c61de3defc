// lharc against jlha (Debian's jlha-utils) on a project of 200 source files: adding them
// to a new archive, extracting it, and the size of the archive.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/ratio_report.h"

namespace {

std::string work;                // the project folder, with the 200 files
std::vector<std::string> files;  // their names

// The first count .cpp and .h files below folder, in name order.
void FindSources(const std::string& folder, std::vector<std::string>* found) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  std::vector<std::string> names;
  while (struct dirent* entry = readdir(dir)) names.push_back(entry->d_name);
  closedir(dir);
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    if (name[0] == '.' || name == "build" || name.compare(0, 6, "build-") == 0) continue;
    std::string path = folder + "/" + name;
    struct stat info;
    if (stat(path.c_str(), &info) != 0) continue;
    if (S_ISDIR(info.st_mode)) {
      FindSources(path, found);
    } else if (name.size() > 2 && (name.ends_with(".cpp") || name.ends_with(".h"))) {
      found->push_back(path);
    }
  }
}

std::vector<std::string> Command(std::vector<std::string> words) {
  words.insert(words.end(), files.begin(), files.end());
  return words;
}

// Makes a new archive of the 200 files.
void Add(benchmark::State& state, std::vector<std::string> head, const std::string& archive) {
  std::vector<std::string> command = Command(head);
  std::string host = work + "/" + archive;
  for (auto _ : state) {
    unlink(host.c_str());
    if (bench::RunAndWait(command, work) != 0) state.SkipWithError("the archiver failed");
  }
}

void Extract(benchmark::State& state, std::vector<std::string> command) {
  std::string into = work + "/OUT";
  mkdir(into.c_str(), 0755);
  for (auto _ : state) {
    if (bench::RunAndWait(command, into) != 0) state.SkipWithError("the archiver failed");
  }
}

// The sizes of both archives, made once, as a row of their own.
void Size(benchmark::State& state, const std::string& archive) {
  struct stat info;
  double kilobytes = stat((work + "/" + archive).c_str(), &info) == 0 ? info.st_size / 1024.0 : 0;
  for (auto _ : state) benchmark::DoNotOptimize(kilobytes);
  state.counters["value"] = kilobytes;
}

}  // namespace

int main(int argc, char** argv) {
  char folder[] = "/tmp/bench_lharc.XXXXXX";
  if (!mkdtemp(folder)) return 1;
  work = folder;
  std::vector<std::string> sources;
  FindSources(SOURCE_DIR, &sources);
  for (size_t i = 0; i < sources.size() && files.size() < 200; ++i) {
    char name[16];
    snprintf(name, sizeof name, "F%03zu.%s", files.size(), sources[i].ends_with(".h") ? "H" : "C");
    std::string bytes = bench::ReadText(sources[i]);
    bench::WriteBeside(work + "/" + name, bytes, false);
    files.push_back(name);
  }
  std::string lharc = LHARC;
  bench::RunAndWait(Command({lharc, "a", "SIZE1.LZH"}), work);
  bench::RunAndWait(Command({"jlha", "a", "SIZE2.LZH"}), work);

  auto add = [&](const char* row, auto... arguments) {
    bench::Register(row, Add, arguments...)->UseRealTime()->Iterations(5);
  };
  add("lharc a, 200 source files (jlha a)/path", std::vector<std::string>{lharc, "a", "A.LZH"},
      std::string("A.LZH"));
  add("lharc a, 200 source files (jlha a)/floor", std::vector<std::string>{"jlha", "a", "B.LZH"},
      std::string("B.LZH"));
  bench::Register("lharc x, 200 source files (jlha x)/path", Extract,
                  std::vector<std::string>{lharc, "x", work + "/SIZE1.LZH"})
      ->UseRealTime()
      ->Iterations(5);
  bench::Register("lharc x, 200 source files (jlha x)/floor", Extract,
                  std::vector<std::string>{"jlha", "xf", work + "/SIZE2.LZH"})
      ->UseRealTime()
      ->Iterations(5);
  bench::Register("lharc archive size in KB (jlha)/path", Size, std::string("SIZE1.LZH"));
  bench::Register("lharc archive size in KB (jlha)/floor", Size, std::string("SIZE2.LZH"));
  int status = bench::RunWithRatios(argc, argv);
  bench::RunAndWait({"rm", "-rf", work}, "/");
  return status;
}
