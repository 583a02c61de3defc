// VORLAN from its start to its finished picture (the project loaded, its target list
// drawn), and its peak memory there, against a bare FLTK program that shows the same
// controls in the same places, on a private Xvfb display.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/ratio_report.h"
#include "platform/dos/temp_drives.h"
#include "project/project_definition.h"
#include "project/project_writer.h"

extern char** environ;

namespace {

Display* display = nullptr;
std::string folder;  // the project's folder, also HOME and the configuration's home

// Starts a private Xvfb; it writes the display number it took to a pipe.
pid_t StartXvfb() {
  int numbers[2];
  if (pipe(numbers) != 0) return -1;
  std::string fd = std::to_string(numbers[1]);
  std::vector<std::string> words = {"Xvfb", "-displayfd",  fd,          "-screen",
                                    "0",    "1024x768x24", "-nolisten", "tcp"};
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(numbers[1]);
  char number[16] = {};
  struct pollfd ready = {numbers[0], POLLIN, 0};
  if (pid > 0 && poll(&ready, 1, 10000) > 0 && read(numbers[0], number, sizeof number - 1) > 0) {
    setenv("DISPLAY", (":" + std::to_string(atoi(number))).c_str(), 1);
  }
  close(numbers[0]);
  return pid;
}

// Whether the first row of the target list (window pixels 14 to 100 across, 81 to 93
// down in both programs) shows dark text yet: then the whole double-buffered picture is.
bool ListDrawn(::Window window) {
  XErrorHandler old = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  XImage* image = XGetImage(display, window, 14, 81, 86, 12, AllPlanes, ZPixmap);
  XSync(display, False);
  XSetErrorHandler(old);
  if (!image) return false;
  bool dark = false;
  for (int y = 0; y < image->height && !dark; ++y)
    for (int x = 0; x < image->width && !dark; ++x) dark = (XGetPixel(image, x, y) & 0xC0C0C0) == 0;
  XDestroyImage(image);
  return dark;
}

// Starts words, waits for a new top-level window to be mapped and to show its list,
// then ends the program. Returns the seconds to the finished picture (-1 when none came
// within ten seconds) and *peakKb.
double StartToPicture(const std::vector<std::string>& words, long* peakKb) {
  std::vector<char*> argv;
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  XSync(display, True);  // nothing old in the queue
  auto begin = std::chrono::steady_clock::now();
  pid_t pid = -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) return -1;
  posix_spawn_file_actions_destroy(&actions);
  double seconds = -1;
  ::Window mapped = 0;
  int connection = ConnectionNumber(display);
  auto limit = begin + std::chrono::seconds(10);
  while (seconds < 0 && std::chrono::steady_clock::now() < limit) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify && mapped == 0) mapped = event.xmap.window;
    }
    if (mapped != 0 && ListDrawn(mapped)) {
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
      break;
    }
    struct pollfd input = {connection, POLLIN, 0};
    poll(&input, 1, mapped == 0 ? 100 : 0);  // once mapped, look again at once
  }
  kill(pid, SIGTERM);
  int status = 0;
  struct rusage usage = {};
  wait4(pid, &status, 0, &usage);
  *peakKb = usage.ru_maxrss;
  return seconds;
}

void WindowRow(benchmark::State& state, std::vector<std::string> words) {
  long peakKb = 0;
  for (auto _ : state) {
    double seconds = StartToPicture(words, &peakKb);
    if (seconds < 0) {
      state.SkipWithError("no finished window came");
      break;
    }
    state.SetIterationTime(seconds);
  }
  state.counters["peak_kb"] = static_cast<double>(peakKb);
}

void MemoryRow(benchmark::State& state, std::vector<std::string> words) {
  long peakKb = 0;
  for (auto _ : state) StartToPicture(words, &peakKb);
  state.counters["value"] = static_cast<double>(peakKb);
}

// The largest project: 200 targets, as many lines as the bare window's list.
void WriteProject() {
  project::ProjectDefinition record;
  project::ClearProject(&record);
  std::strcpy(record.field(project::GeneralField::projectName), "SAMPLE");
  for (int t = 0; t < project::MaxTargets; ++t) {
    std::snprintf(record.targets[t].name, project::TargetNameSize, "TARGET%d.C", t);
  }
  project::WriteProjectFile("A:\\SAMPLE.PRO", record);
}

}  // namespace

int main(int argc, char** argv) {
  dos::TempDrives drives("A");
  folder = drives.Root('A');
  setenv("HOME", folder.c_str(), 1);
  setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
  WriteProject();
  pid_t xvfb = StartXvfb();
  display = getenv("DISPLAY") ? XOpenDisplay(nullptr) : nullptr;
  if (xvfb < 0 || !display) {
    fprintf(stderr, "bench_window: no Xvfb display\n");
    if (xvfb > 0) kill(xvfb, SIGTERM);
    return 1;
  }
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  std::vector<std::string> vorlan = {VORLAN, "SAMPLE.PRO"}, bare = {BARE_WINDOW, "SAMPLE.PRO"};
  const char* row = "VORLAN start to finished window (bare FLTK program, same controls)";
  bench::Register(std::string(row) + "/path", WindowRow, vorlan)->UseManualTime()->Iterations(20);
  bench::Register(std::string(row) + "/floor", WindowRow, bare)->UseManualTime()->Iterations(20);
  const char* memory = "VORLAN peak memory in KB (bare FLTK program, same controls)";
  bench::Register(std::string(memory) + "/path", MemoryRow, vorlan)->Iterations(3);
  bench::Register(std::string(memory) + "/floor", MemoryRow, bare)->Iterations(3);
  int status = bench::RunWithRatios(argc, argv);
  XCloseDisplay(display);
  kill(xvfb, SIGTERM);
  waitpid(xvfb, nullptr, 0);
  return status;
}
