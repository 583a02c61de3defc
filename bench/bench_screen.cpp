// TALVO's bytes to the terminal: the first whole screen, counted from a pseudo-terminal that
// records what the real program sends, against the least bytes that show the same change: the
// changed cells, the shortest cursor moves to them, the reverse-video switches, and the move onto
// the edited cell.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/ratio_report.h"
#include "editor/editor_startup.h"
#include "editor/editor_test_support.h"
#include "platform/dos/temp_drives.h"

namespace {

using screen::TextMemory;

int Digits(int n) {
  return n >= 100 ? 3 : n >= 10 ? 2 : 1;
}

// The least bytes that turn what the terminal shows from before into after.
class LeastBytes {
 public:
  size_t Change(const TextMemory& before, const TextMemory& after) {
    size_t bytes = 0;
    int editRow = -1, editColumn = -1;
    for (int row = 0; row < screen::Rows; ++row) {
      for (int column = 0; column < screen::Columns; ++column) {
        int at = (row * screen::Columns + column) * 2;
        bool reverse = after.attributes[at] & screen::ReverseBit;
        if (reverse) editRow = row, editColumn = column;
        if (before.characters[at] == after.characters[at] &&
            (before.attributes[at] & screen::ReverseBit) ==
                (after.attributes[at] & screen::ReverseBit))
          continue;
        bytes += Move(row, column);
        if (reverse != reverse_) bytes += reverse ? 4 : 3;  // ESC [ 7 m, ESC [ m
        reverse_ = reverse;
        bytes += Glyph(after.characters[at]);
        column_ = column + 1;
      }
    }
    if (editRow >= 0) bytes += Move(editRow, editColumn);
    return bytes;
  }

 private:
  size_t Move(int row, int column) {
    size_t bytes = 0;
    if (row != row_ || column != column_) {
      size_t jump = 4 + Digits(row + 1) + Digits(column + 1);  // ESC [ r ; c H
      if (row == row_ && column > column_) {
        // ESC [ n C, or the cells between written again (a byte each at best)
        jump = std::min({jump, size_t(3 + Digits(column - column_)), size_t(column - column_)});
      }
      if (row == row_ && column < column_) jump = std::min(jump, size_t(column_ - column));  // BS
      if (row > row_ && row_ >= 0) {
        size_t down = size_t(row - row_);  // LF a row
        if (column == column_) jump = std::min(jump, down);
        if (column == 0) jump = std::min(jump, down + 1);  // CR first
      }
      bytes = jump;
    }
    row_ = row;
    column_ = column;
    return bytes;
  }
  static size_t Glyph(unsigned char code) {
    if (code >= 0x20 && code <= 0x7E) return 1;
    return code >= 0xA1 && code <= 0xDF ? 3 : 2;  // UTF-8 of the katakana, of a middle dot
  }

  int row_ = -1, column_ = -1;
  bool reverse_ = false;
};

// The screens TALVO shows for the keys, from the editor run in this process.
std::vector<TextMemory> ModelScreens(const std::string& folder) {
  editor::ScriptedSession session({screen::Ctrl('Q')});
  std::string cwd = folder;
  if (chdir(cwd.c_str()) != 0) return {};
  char program[] = "talvo", file[] = "SAMPLE.PRO";
  char* argv[] = {program, file, nullptr};
  editor::RunEditor(2, argv, "/usr/bin/talvo");
  return session.console().shownScreens;
}

// TALVO on a pseudo-terminal of 80 x 25. Each Wait returns the bytes it sent until it
// waits for the next key (blocked reading its standard input).
class RecordedTalvo {
 public:
  explicit RecordedTalvo(const std::string& folder) {
    struct winsize size = {25, 80, 0, 0};
    struct termios raw;
    cfmakeraw(&raw);
    pid_ = forkpty(&master_, nullptr, &raw, &size);
    if (pid_ == 0) {
      if (chdir(folder.c_str()) != 0) _exit(126);
      setenv("TERM", "xterm", 1);
      execl(TALVO, TALVO, "SAMPLE.PRO", static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~RecordedTalvo() {
    if (pid_ > 0) kill(pid_, SIGKILL);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
    if (master_ >= 0) close(master_);
  }
  // -1 when TALVO did not come to wait within five seconds.
  long Wait() {
    long bytes = 0;
    char buffer[65536];
    for (int tries = 0; tries < 5000; ++tries) {
      struct pollfd output = {master_, POLLIN, 0};
      if (poll(&output, 1, 1) > 0) {
        ssize_t n = read(master_, buffer, sizeof buffer);
        if (n <= 0) return -1;
        bytes += n;
        continue;
      }
      if (WaitsForKey()) return bytes;
    }
    return -1;
  }

 private:
  bool WaitsForKey() const {
    std::ifstream file("/proc/" + std::to_string(pid_) + "/syscall");
    std::string call, descriptor;
    file >> call >> descriptor;
    return call == "0" && descriptor == "0x0";
  }

  pid_t pid_ = -1;
  int master_ = -1;
};

std::string folder;

void FirstScreen(benchmark::State& state, bool recorded) {
  double value = 0;
  for (auto _ : state) {
    if (recorded) {
      RecordedTalvo talvo(folder);
      value = static_cast<double>(talvo.Wait());
    } else {
      TextMemory blank = {};
      for (auto& c : blank.characters) c = ' ';
      std::vector<TextMemory> screens = ModelScreens(folder);
      value = screens.empty() ? -1 : 4 + LeastBytes().Change(blank, screens[0]);  // ESC [ 2 J
    }
  }
  if (value < 0) state.SkipWithError("TALVO did not wait for a key");
  state.counters["value"] = value;
}

}  // namespace

int main(int argc, char** argv) {
  dos::TempDrives drives("A");
  folder = drives.Root('A');
  drives.WriteFile("A:\\SAMPLE.PRO", bench::ReadText(SAMPLE_PROJECT));
  bench::Register("TALVO first screen, bytes (least)/path", FirstScreen, true)->Iterations(1);
  bench::Register("TALVO first screen, bytes (least)/floor", FirstScreen, false)->Iterations(1);
  return bench::RunWithRatios(argc, argv);
}
