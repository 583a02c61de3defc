// The DOSBox start row: an MS-DOS program started by WinExec, until DOSBox has ended and
// the program's file is there, against DOSBox started with the same settings, drives and
// folder running nothing. Both run without a display (SDL's dummy video driver).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/ratio_report.h"
#include "platform/dos/drives.h"
#include "platform/dos/temp_drives.h"
#include "platform/exec/dos_test_program.h"
#include "platform/exec/dosbox_start.h"
#include "platform/exec/program_start.h"
#include "platform/exec/win_exec.h"

namespace {

dos::TempDrives* drives = nullptr;

// DOSBox writes its banner on standard output: away while a row runs, so that the
// report stays readable.
class QuietOutput {
 public:
  QuietOutput() {
    fflush(stdout);
    saved_ = dup(1);
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, 1);
      close(null);
    }
  }
  ~QuietOutput() {
    if (saved_ < 0) return;
    dup2(saved_, 1);
    close(saved_);
  }

 private:
  int saved_;
};

// MAKE.COM making MADE.TXT, started as VORLAN and doscmd start it, until DOSBox has
// ended (reaped by WinExec's reaper) and the file is there. The file is removed outside
// the timed part.
void DosProgramPath(benchmark::State& state) {
  dos::ChangeFolder("A:\\WORK");
  std::string made = drives->Host("A:\\WORK\\MADE.TXT");
  QuietOutput quiet;
  for (auto _ : state) {
    if (win::WinExec("MAKE.COM MADE.TXT", 1) <= win::LastStartError) {
      state.SkipWithError("WinExec did not start MAKE.COM");
      break;
    }
    bench::WaitForChildren();
    if (access(made.c_str(), F_OK) != 0) {
      state.SkipWithError("MAKE.COM made no MADE.TXT");
      break;
    }
    state.PauseTiming();
    unlink(made.c_str());
    state.ResumeTiming();
  }
}

// DOSBox as WinExec would start it for MAKE.COM (settings, mounts, current drive and
// folder, its end), without the program's command line: its own start and end.
void EmptyDosboxFloor(benchmark::State& state) {
  dos::ChangeFolder("A:\\WORK");
  win::DosboxStart start;
  std::string why;
  if (win::PlanDosboxStart(drives->Host("A:\\WORK\\MAKE.COM"), {"MAKE.COM", "MADE.TXT"}, &start,
                           &why) != 0) {
    state.SkipWithError(why.c_str());
    return;
  }
  // The program's line goes, and with it the wait for the program's start; the rest stays.
  auto line =
      std::find_if(start.autoexec.begin(), start.autoexec.end(),
                   [](const std::string& text) { return text.ends_with("MAKE.COM MADE.TXT"); });
  if (line == start.autoexec.end()) {
    state.SkipWithError("no program line in DOSBox's settings");
    return;
  }
  start.autoexec.erase(line);
  start.program.clear();
  QuietOutput quiet;
  for (auto _ : state) {
    if (win::StartDosbox(start, &why) != 0) {
      state.SkipWithError("DOSBox did not start");
      break;
    }
    bench::WaitForChildren();
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Both sides on SDL's dummy video driver, as a start without a display runs.
  unsetenv("DISPLAY");
  dos::TempDrives temp("A");
  drives = &temp;
  temp.MakeFolder("A:\\WORK");
  temp.WriteFile("A:\\WORK\\MAKE.COM", win::DosTestProgram());
  const char* row = "DOSBox running an MS-DOS program from WinExec (DOSBox running nothing)";
  bench::Register(std::string(row) + "/path", DosProgramPath)->UseRealTime()->Iterations(1);
  bench::Register(std::string(row) + "/floor", EmptyDosboxFloor)->UseRealTime()->Iterations(1);
  return bench::RunWithRatios(argc, argv);
}
