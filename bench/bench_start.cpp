// The program start rows: WinExec of a bare name and from a large caller against
// posix_spawn, doscmd and TALVO in folders of 10,000 and 100,000 files against a small
// folder.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/ratio_report.h"
#include "platform/dos/drives.h"
#include "platform/dos/temp_drives.h"
#include "platform/dos/test_helpers.h"
#include "platform/exec/win_exec.h"

extern char** environ;

namespace {

dos::TempDrives* drives = nullptr;

// Whether this process has a child, running or not yet reaped.
bool HasChildren() {
  std::ifstream children("/proc/self/task/" + std::to_string(getpid()) + "/children");
  std::string child;
  return static_cast<bool>(children >> child);
}

// A start row's two sides in turns, a start of the path and one of the floor, each
// timed alone, 1,000 rounds after 20 untimed; the median of each stands for it. Outside
// the timed part the program a start made is waited for (until WinExec's reaper has
// reaped it, or the floor's child is reaped), so that neither side meets the programs of
// earlier starts. A start takes a tenth of a millisecond, and the load of a shared machine
// moves it by more than the difference measured from one second to the next: in turns
// both sides meet the same load, and the median is not one lucky run.
struct StartTurns {
  struct Side {
    std::function<bool()> start;  // false when the start failed
    std::function<void()> wait;
    double seconds = 0;
  } path, floor;
  std::function<void(bool)> around;  // before (true) and after (false) the rounds
  bool done = false;

  static constexpr int Rounds = 1000;

  static double Once(const Side& side, bool* failed) {
    auto start = std::chrono::steady_clock::now();
    *failed = !side.start() || *failed;
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    side.wait();
    return took.count();
  }
  static double Median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
  }
  // false when a start failed.
  bool Run() {
    done = true;
    if (around) around(true);
    std::vector<double> paths, floors;
    bool failed = false;
    for (int round = -20; round < Rounds; ++round) {
      // Each side goes first in every other round, so that neither always follows the other.
      double p = 0, f = 0;
      if (round % 2 == 0) p = Once(path, &failed);
      f = Once(floor, &failed);
      if (round % 2 != 0) p = Once(path, &failed);
      if (round >= 0) paths.push_back(p), floors.push_back(f);
    }
    if (around) around(false);
    path.seconds = Median(paths);
    floor.seconds = Median(floors);
    return !failed;
  }
};

void InTurns(benchmark::State& state, std::shared_ptr<StartTurns> turns, bool path) {
  for (auto _ : state) {
    if (!turns->done && !turns->Run()) state.SkipWithError("a start failed");
    state.SetIterationTime(path ? turns->path.seconds : turns->floor.seconds);
  }
}

void RegisterTurns(const std::string& row, std::shared_ptr<StartTurns> turns) {
  for (bool path : {true, false})
    bench::Register(row + (path ? "/path" : "/floor"), InTurns, turns, path)
        ->UseManualTime()
        ->Iterations(1);
}

// WinExec of line, waited for until its reaper has reaped the program.
StartTurns::Side WinExecSide(const char* line) {
  StartTurns::Side side;
  side.start = [line] { return win::WinExec(line, 1) > 32; };
  side.wait = [] {
    while (HasChildren()) usleep(20);
  };
  return side;
}

// A start by posix_spawnp or posix_spawn (as the row's floor) of argv[0] with
// attributes and actions (nullptr: none), waited for with waitpid.
struct SpawnFloor {
  bool searchPath = false;
  std::vector<std::string> argv;
  posix_spawnattr_t* attributes = nullptr;
  posix_spawn_file_actions_t* actions = nullptr;
  pid_t pid = 0;
};

StartTurns::Side SpawnSide(std::shared_ptr<SpawnFloor> how) {
  StartTurns::Side side;
  side.start = [how] {
    char* argv[] = {how->argv[0].data(), nullptr};
    auto spawn = how->searchPath ? posix_spawnp : posix_spawn;
    return spawn(&how->pid, argv[0], how->actions, how->attributes, argv, environ) == 0;
  };
  side.wait = [how] {
    if (how->pid > 0) waitpid(how->pid, nullptr, 0);
    how->pid = 0;
  };
  return side;
}

// The same start as a detached one must be: its own session, standard input from
// /dev/null, default signals, nothing blocked, no descriptor but 0 to 2. Made once.
std::shared_ptr<SpawnFloor> DetachedSpawn(const char* path) {
  static posix_spawnattr_t attributes;
  static posix_spawn_file_actions_t actions;
  static bool made = false;
  if (!made) {
    made = true;
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_init(&actions);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  }
  auto how = std::make_shared<SpawnFloor>();
  how->argv = {path};
  how->attributes = &attributes;
  how->actions = &actions;
  return how;
}

std::shared_ptr<SpawnFloor> SpawnpOf(const char* name) {
  auto how = std::make_shared<SpawnFloor>();
  how->searchPath = true;
  how->argv = {name};
  return how;
}

// A caller holding size bytes of touched memory, as a launcher with its window does.
std::vector<char>* Ballast(size_t size) {
  static std::vector<char> ballast;
  ballast.assign(size, 1);
  return &ballast;
}

void RegisterStartRows() {
  struct Row {
    const char* name;
    const char* folder;
    const char* line;
    bool detachedFloor;
    size_t caller;  // bytes of memory the caller holds
  } rows[] = {
      {"WinExec of a bare name (posix_spawnp)", "A:\\SMALL", "true", false, 0},
      {"WinExec of a bare name, 10,000 files (posix_spawnp)", "A:\\BIG", "true", false, 0},
      {"WinExec from a 2 MB caller (posix_spawn)", "A:\\SMALL", "/usr/bin/true", false,
       size_t{2} << 20},
      {"WinExec from a 200 MB caller (posix_spawn)", "A:\\SMALL", "/usr/bin/true", false,
       size_t{200} << 20},
      {"WinExec of a path (posix_spawn, own session, stdin /dev/null)", "A:\\SMALL",
       "/usr/bin/true", true, 0},
  };
  for (const Row& row : rows) {
    auto turns = std::make_shared<StartTurns>();
    turns->path = WinExecSide(row.line);
    turns->floor = SpawnSide(row.detachedFloor ? DetachedSpawn(row.line) : SpawnpOf(row.line));
    size_t caller = row.caller;
    const char* folder = row.folder;
    turns->around = [caller, folder](bool before) {
      if (before) dos::ChangeFolder(folder);
      benchmark::DoNotOptimize(Ballast(before ? caller : 0)->data());
      if (!before) Ballast(0)->shrink_to_fit();
    };
    RegisterTurns(std::string(row.name) + " (median of 1,000 in turns)", turns);
  }
}

// doscmd running batch file in folder (T.BAT: program starts, COPY and ECHO; N.BAT: a
// new name made by each command).
void DoscmdRun(benchmark::State& state, const char* folder, const char* batch) {
  std::string host = drives->Host(folder);
  for (auto _ : state) bench::RunAndWait({DOSCMD, "/C", batch}, host);
}

// Ten starts of a program found along PATH: doscmd running a batch file of ten "go"
// lines, against sh running a script of the same lines (go is /usr/bin/true, in the last
// folder of PATH, so both search every folder before it; sh has no built-in of that name).
// They run in a folder of their own, which no other row changes, with path as PATH
// (nullptr: this machine's PATH, then A:\BIN).
std::string debianPath;  // the folders of PATH on a fresh Debian system, then A:\BIN

void RunStarts(benchmark::State& state, const char* path, std::vector<std::string> words) {
  std::string host = drives->Host("A:\\STARTS");
  std::string saved = getenv("PATH") ? getenv("PATH") : "";
  if (path) setenv("PATH", path, 1);
  for (auto _ : state) bench::RunAndWait(words, host);
  setenv("PATH", saved.c_str(), 1);
}

void DoscmdStarts(benchmark::State& state, const char* path) {
  RunStarts(state, path, {DOSCMD, "/C", "STARTS.BAT"});
}

void ShStarts(benchmark::State& state, const char* path) {
  RunStarts(state, path, {"/bin/sh", "STARTS.SH"});
}

void SetUpStarts() {
  drives->MakeFolder("A:\\BIN");
  drives->MakeFolder("A:\\STARTS");
  std::string bin = drives->Host("A:\\BIN");
  // A link, not a copy: the drives are cleared without following links, so /usr/bin/true
  // keeps its mode whoever runs the bench.
  if (symlink("/usr/bin/true", (bin + "/go").c_str()) != 0) return;
  setenv("PATH", (std::string(getenv("PATH") ? getenv("PATH") : "") + ":" + bin).c_str(), 1);
  debianPath = "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin:" + bin;
  std::string batch = "@ECHO OFF\r\n", script;
  for (int i = 0; i < 10; ++i) {
    batch += "go\r\n";
    script += "go\n";
  }
  drives->WriteFile("A:\\STARTS\\STARTS.BAT", batch);
  drives->WriteFile("A:\\STARTS\\STARTS.SH", script);
}

// TALVO opened on project file in folder on a terminal (a pseudo-terminal of 80 x 25),
// left at once with Ctrl-Q typed ahead: start, first full screen, and end. A file that
// does not exist opens as a new project and is not made.
void TalvoRun(benchmark::State& state, const char* folder, const char* file) {
  std::string host = drives->Host(folder);
  struct winsize size = {25, 80, 0, 0};
  char buffer[65536];
  for (auto _ : state) {
    int master = -1;
    struct termios raw;
    cfmakeraw(&raw);  // so that the Ctrl-Q typed ahead is a key, not a flow-control byte
    pid_t pid = forkpty(&master, nullptr, &raw, &size);
    if (pid == 0) {
      if (chdir(host.c_str()) != 0) _exit(126);
      setenv("TERM", "xterm", 1);
      execl(TALVO, TALVO, file, static_cast<char*>(nullptr));
      _exit(127);
    }
    if (pid < 0) break;
    ssize_t typed = write(master, "\x11", 1);  // Ctrl-Q, read once the screen is up
    (void)typed;
    // Until TALVO ends; one that does not within five seconds fails the row.
    struct pollfd output = {master, POLLIN, 0};
    bool ended = false;
    while (poll(&output, 1, 5000) > 0 && !ended) ended = read(master, buffer, sizeof buffer) <= 0;
    close(master);
    if (!ended) kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    if (!ended) {
      state.SkipWithError("TALVO did not end on Ctrl-Q");
      break;
    }
  }
}

// The ten new names of a batch: each of letters letters ("N0" for 1, "NEWNAMEA" for 8),
// the first letter first.
std::string NewName(char first, int letters, int i) {
  if (letters == 1) return first + std::to_string(i) + ".TXT";
  std::string name(1, first);
  name += std::string("EWNAMEXY").substr(0, static_cast<size_t>(letters - 2));
  return name + static_cast<char>('A' + i) + ".TXT";
}

void SetUpBatchFolder(const char* folder) {
  std::string batch = "@ECHO OFF\r\n", starts = "@ECHO OFF\r\n";
  for (int i = 0; i < 10; ++i) batch += "true\r\nCOPY A.TXT B.TXT\r\nECHO line\r\n";
  for (int i = 0; i < 20; ++i) starts += "true\r\n";
  drives->WriteFile((std::string(folder) + "\\T.BAT").c_str(), batch);
  drives->WriteFile((std::string(folder) + "\\S.BAT").c_str(), starts);
  // Each command names a file that is not there: COPY makes it, REN gives it another
  // new name, DEL removes that, so every run starts on the same folder. N1.BAT: names
  // of one letter (N0.TXT), N8.BAT: of eight (NEWNAMEA.TXT).
  for (int letters : {1, 8}) {
    std::string newNames = "@ECHO OFF\r\n";
    for (int i = 0; i < 10; ++i) {
      std::string made = NewName('N', letters, i), moved = NewName('M', letters, i);
      newNames +=
          "COPY A.TXT " + made + "\r\nREN " + made + " " + moved + "\r\nDEL " + moved + "\r\n";
    }
    std::string file = std::string(folder) + "\\N" + std::to_string(letters) + ".BAT";
    drives->WriteFile(file.c_str(), newNames);
  }
  drives->WriteFile((std::string(folder) + "\\A.TXT").c_str(), "a");
  drives->WriteFile((std::string(folder) + "\\SAMPLE.PRO").c_str(),
                    drives->ReadFile("A:\\SAMPLE.PRO"));
}

template <typename Run>
void FolderRow(const char* row, Run run, const char* big, const char* file) {
  bench::Register(std::string(row) + "/path", run, big, file)->UseRealTime();
  bench::Register(std::string(row) + "/floor", run, "A:\\SMALL", file)->UseRealTime();
}

}  // namespace

int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_IGN);
  dos::TempDrives temp("A");
  drives = &temp;
  temp.MakeFolder("A:\\BIG");
  temp.MakeFolder("A:\\HUGE");
  temp.MakeFolder("A:\\SMALL");
  bench::FillFolder(temp.Host("A:\\BIG"), 10000);
  bench::FillFolder(temp.Host("A:\\HUGE"), 100000);
  bench::FillFolder(temp.Host("A:\\SMALL"), 10);
  temp.WriteFile("A:\\SAMPLE.PRO", bench::ReadText(SAMPLE_PROJECT));
  for (const char* folder : {"A:\\BIG", "A:\\HUGE", "A:\\SMALL"}) SetUpBatchFolder(folder);
  SetUpStarts();
  dos::WaitUntilSettled({temp.Host("A:\\"), temp.Host("A:\\BIG"), temp.Host("A:\\HUGE"),
                         temp.Host("A:\\SMALL"), temp.Host("A:\\BIN"), temp.Host("A:\\STARTS")});

  RegisterStartRows();
  const char* ownPath = nullptr;
  bench::Register("doscmd, ten program starts (sh)/path", DoscmdStarts, ownPath)->UseRealTime();
  bench::Register("doscmd, ten program starts (sh)/floor", ShStarts, ownPath)->UseRealTime();
  bench::Register("doscmd, ten program starts, Debian's PATH (sh)/path", DoscmdStarts,
                  debianPath.c_str())
      ->UseRealTime();
  bench::Register("doscmd, ten program starts, Debian's PATH (sh)/floor", ShStarts,
                  debianPath.c_str())
      ->UseRealTime();
  FolderRow("doscmd batch, 10,000 files (10 files)", DoscmdRun, "A:\\BIG", "T.BAT");
  FolderRow("doscmd, 20 program starts, 10,000 files (10 files)", DoscmdRun, "A:\\BIG", "S.BAT");
  FolderRow("doscmd COPY, REN, DEL of 10 new names of 1 letter, 10,000 files (10 files)", DoscmdRun,
            "A:\\BIG", "N1.BAT");
  FolderRow("doscmd COPY, REN, DEL of 10 new names of 8 letters, 10,000 files (10 files)",
            DoscmdRun, "A:\\BIG", "N8.BAT");
  FolderRow("doscmd COPY, REN, DEL of 10 new names of 1 letter, 100,000 files (10 files)",
            DoscmdRun, "A:\\HUGE", "N1.BAT");
  FolderRow("doscmd COPY, REN, DEL of 10 new names of 8 letters, 100,000 files (10 files)",
            DoscmdRun, "A:\\HUGE", "N8.BAT");
  FolderRow("TALVO start to first screen, 10,000 files (10 files)", TalvoRun, "A:\\BIG",
            "SAMPLE.PRO");
  FolderRow("TALVO start to first screen, 100,000 files (10 files)", TalvoRun, "A:\\HUGE",
            "SAMPLE.PRO");
  FolderRow("TALVO start on a new file of 8 letters, 100,000 files (10 files)", TalvoRun,
            "A:\\HUGE", "ABCDEFGH.PRO");
  return bench::RunWithRatios(argc, argv);
}
