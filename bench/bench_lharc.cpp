// lharc against jlha (Debian's jlha-utils) on a project of 200 source files: adding them
// to a new archive, extracting it, and the size of the archive. Then lharc on files of
// 100 MB (source text, random bytes, and four at once, on four threads): its time against
// copying them, and its peak memory against cat reading them (a) and lhasa (x). Then many
// members: x of a source tree of 18,000 files against lhasa, x's peak memory at 40,000
// members against lhasa's, and a of 40,000 files, per file, against a of 4,000.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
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

// Writes size bytes to host: the 200 files over and over, or random bytes. A piece at a
// time: a program started from this one counts this one's peak memory as its own.
void WriteLarge(const std::string& host, size_t size, bool random) {
  FILE* out = fopen(host.c_str(), "wb");
  if (!out) return;
  std::mt19937_64 numbers(20);
  std::vector<uint64_t> chunk(1 << 17);
  size_t next = 0;  // the source file to write next
  for (size_t written = 0; written < size;) {
    std::string piece;
    if (random) {
      for (uint64_t& n : chunk) n = numbers();
      piece.assign(reinterpret_cast<const char*>(chunk.data()), chunk.size() * sizeof chunk[0]);
    } else {
      piece = bench::ReadText(work + "/" + files[next++ % files.size()]);
    }
    piece.resize(std::min(piece.size(), size - written));
    fwrite(piece.data(), 1, piece.size(), out);
    written += piece.size();
  }
  fclose(out);
}

// command, timed; archive (if any) removed before each run.
void Timed(benchmark::State& state, std::vector<std::string> command, std::string archive,
           std::string folder) {
  for (auto _ : state) {
    if (!archive.empty()) unlink((work + "/" + archive).c_str());
    if (bench::RunAndWait(command, folder) != 0) state.SkipWithError("the command failed");
  }
}

// The peak memory of command in KiB, as a row of its own, as /usr/bin/time reports it:
// a program started from this one directly would count this one's peak as its own.
void Peak(benchmark::State& state, std::vector<std::string> command, std::string archive,
          std::string folder) {
  std::string report = work + "/PEAK.TXT";
  command.insert(command.begin(), {"/usr/bin/time", "-f", "%M", "-o", report});
  double peakKb = 0;
  for (auto _ : state) {
    if (!archive.empty()) unlink((work + "/" + archive).c_str());
    if (bench::RunAndWait(command, folder) != 0) state.SkipWithError("the command failed");
    peakKb = std::atof(bench::ReadText(report).c_str());
  }
  state.counters["value"] = peakKb;
}

// The rows on files of 100 MB: adding them, extracting them, and the peak memory of both.
// false when their files cannot be made.
bool RegisterLarge(const std::string& lharc) {
  const size_t size = 100 * 1000 * 1000;
  WriteLarge(work + "/TEXT.TXT", size, false);
  WriteLarge(work + "/RANDOM.BIN", size, true);
  // The four files are two, each under a second name: 200 MB of disk, not 400.
  if (link((work + "/TEXT.TXT").c_str(), (work + "/TEXT2.TXT").c_str()) != 0 ||
      link((work + "/RANDOM.BIN").c_str(), (work + "/RANDOM2.BIN").c_str()) != 0) {
    fprintf(stderr, "bench_lharc: cannot link the 100 MB files: %s\n", strerror(errno));
    return false;
  }
  const std::vector<std::string> four = {"TEXT.TXT", "RANDOM.BIN", "TEXT2.TXT", "RANDOM2.BIN"};
  struct Input {
    const char* what;
    std::vector<std::string> names;
    const char* archive;
  };
  const Input inputs[] = {{"100 MB of source text", {"TEXT.TXT"}, "TEXT.LZH"},
                          {"100 MB of random bytes", {"RANDOM.BIN"}, "RANDOM.LZH"},
                          {"four 100 MB files", four, "FOUR.LZH"}};
  std::string out = work + "/OUT";
  for (const Input& in : inputs) {
    std::vector<std::string> add = {lharc, "a", in.archive}, copy = {"cp"}, cat = {"cat"};
    add.insert(add.end(), in.names.begin(), in.names.end());
    copy.insert(copy.end(), in.names.begin(), in.names.end());
    copy.push_back("OUT");
    cat.insert(cat.end(), in.names.begin(), in.names.end());
    bench::RunAndWait(add, work);  // the archive x reads
    std::vector<std::string> extract = {lharc, "x", work + "/" + in.archive};
    std::vector<std::string> lhasa = {"lhasa", "xfq", work + "/" + in.archive};
    std::string row = std::string(" ") + in.what;
    auto timed = [&](const std::string& name, const std::vector<std::string>& command,
                     const char* archive, const std::string& folder) {
      bench::Register(name, Timed, command, std::string(archive), folder)
          ->UseRealTime()
          ->Iterations(1)
          ->Repetitions(3);
    };
    auto peak = [&](const std::string& name, const std::vector<std::string>& command,
                    const char* archive, const std::string& folder) {
      bench::Register(name, Peak, command, std::string(archive), folder)
          ->Iterations(1)
          ->Repetitions(1);
    };
    timed("lharc a," + row + " (cp)/path", add, in.archive, work);
    timed("lharc a," + row + " (cp)/floor", copy, "", work);
    timed("lharc x," + row + " (lhasa x)/path", extract, "", out);
    timed("lharc x," + row + " (lhasa x)/floor", lhasa, "", out);
    peak("lharc a peak memory in KB," + row + " (cat)/path", add, in.archive, work);
    peak("lharc a peak memory in KB," + row + " (cat)/floor", cat, "", work);
    peak("lharc x peak memory in KB," + row + " (lhasa x)/path", extract, "", out);
    peak("lharc x peak memory in KB," + row + " (lhasa x)/floor", lhasa, "", out);
  }
  return true;
}

// Writes count small files (the 200 over and over, each cut to at most 2 KB) below
// folder, per files in each of its subfolders (all in folder itself for 0); *names gets
// their paths below it.
void WriteMany(const std::string& folder, size_t count, size_t per,
               std::vector<std::string>* names) {
  mkdir(folder.c_str(), 0755);
  for (size_t i = 0; i < count; ++i) {
    char name[64];
    if (per == 0) {
      snprintf(name, sizeof name, "F%05zu.C", i);
    } else {
      snprintf(name, sizeof name, "D%04zu", i / per);
      mkdir((folder + "/" + name).c_str(), 0755);
      snprintf(name, sizeof name, "D%04zu/F%05zu.C", i / per, i);
    }
    std::string bytes = bench::ReadText(work + "/" + files[i % files.size()]);
    bytes.resize(std::min<size_t>(bytes.size(), 2048));
    bench::WriteBeside(folder + "/" + name, bytes, false);
    names->push_back(name);
  }
}

// A path and its floor run in turns, each timed, a round of both untimed first (the
// files in place and in the cache for both); the median of each stands for it. On a
// machine that others load, the load moves within seconds: turns see the same load, and
// the median is not one lucky run. A share divides a time (a time per file).
struct Turns {
  struct Side {
    std::vector<std::string> command;
    std::string folder, archive;  // archive (in folder) removed before each run, if any
    double share = 1, seconds = 0;
  } path, floor;
  int rounds = 7;
  bool done = false;

  static double Once(const Side& side) {
    if (!side.archive.empty()) unlink((side.folder + "/" + side.archive).c_str());
    auto start = std::chrono::steady_clock::now();
    int status = bench::RunAndWait(side.command, side.folder);
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return status == 0 ? took.count() / side.share : -1;
  }
  static double Median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
  }
  // false when a run failed.
  bool Run() {
    done = true;
    std::vector<double> paths, floors;
    for (int round = -1; round < rounds; ++round) {
      double p = Once(path), f = Once(floor);
      if (p < 0 || f < 0) return false;
      if (round >= 0) paths.push_back(p), floors.push_back(f);
    }
    path.seconds = Median(paths);
    floor.seconds = Median(floors);
    return true;
  }
};

void InTurns(benchmark::State& state, std::shared_ptr<Turns> turns, bool path) {
  for (auto _ : state) {
    if (!turns->done && !turns->Run()) state.SkipWithError("the command failed");
    state.SetIterationTime(path ? turns->path.seconds : turns->floor.seconds);
  }
}

void RegisterTurns(const std::string& row, std::shared_ptr<Turns> turns) {
  for (bool path : {true, false})
    bench::Register(row + (path ? "/path" : "/floor"), InTurns, turns, path)
        ->UseManualTime()
        ->Iterations(1);
}

// The rows on many members. false when their files cannot be made.
bool RegisterMany(const std::string& lharc) {
  struct Tree {
    const char* what;
    size_t count, per;
    const char* folder;
    std::vector<std::string> names;
  };
  Tree trees[] = {{"a source tree of 18,000 files", 18000, 100, "TREE", {}},
                  {"40,000 files", 40000, 0, "MANY40", {}},
                  {"4,000 files", 4000, 0, "MANY4", {}}};
  for (Tree& tree : trees) {
    std::string folder = work + "/" + tree.folder;
    WriteMany(folder, tree.count, tree.per, &tree.names);
    std::vector<std::string> add = {lharc, "a", "ALL.LZH"};
    add.insert(add.end(), tree.names.begin(), tree.names.end());
    if (bench::RunAndWait(add, folder) != 0) {
      fprintf(stderr, "bench_lharc: cannot pack %s\n", tree.what);
      return false;
    }
  }
  auto peak = [&](const std::string& name, const std::vector<std::string>& command,
                  const std::string& folder) {
    bench::Register(name, Peak, command, std::string(), folder)->Iterations(1)->Repetitions(1);
  };
  std::string tree = work + "/TREE/ALL.LZH", many = work + "/MANY40/ALL.LZH";
  for (const char* out : {"/OUTTREE", "/OUTMANY"}) mkdir((work + out).c_str(), 0755);
  auto extract = std::make_shared<Turns>();
  extract->path.command = {lharc, "x", tree};
  extract->path.folder = work + "/OUTTREE";
  extract->floor.command = {"lhasa", "xfq", tree};
  extract->floor.folder = work + "/OUTTREE";
  RegisterTurns("lharc x, a source tree of 18,000 files (lhasa x, median of 7 in turns)", extract);
  peak("lharc x peak memory in KB, 40,000 members (lhasa x)/path", {lharc, "x", many},
       work + "/OUTMANY");
  peak("lharc x peak memory in KB, 40,000 members (lhasa x)/floor", {"lhasa", "xfq", many},
       work + "/OUTMANY");
  auto add = std::make_shared<Turns>();
  for (const Tree* t : {&trees[1], &trees[2]}) {
    Turns::Side& side = t == &trees[1] ? add->path : add->floor;
    side.command = {lharc, "a", "NEW.LZH"};
    side.command.insert(side.command.end(), t->names.begin(), t->names.end());
    side.folder = work + "/" + t->folder;
    side.archive = "NEW.LZH";
    side.share = t == &trees[1] ? 10.0 : 1.0;
  }
  RegisterTurns("lharc a, time per 4,000 files, of 40,000 (of 4,000, median of 7 in turns)", add);
  return true;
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
  mkdir((work + "/OUT").c_str(), 0755);
  int status = RegisterLarge(lharc) && RegisterMany(lharc) ? bench::RunWithRatios(argc, argv) : 1;
  bench::RunAndWait({"rm", "-rf", work}, "/");
  return status;
}
