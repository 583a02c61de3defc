// The ncursesw back end: shows the text memory model and reads the keyboard.
#include "editor/screen/terminal_console.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "editor/screen/curses_wide.h"
#include "editor/screen/size_message.h"
#include "editor/screen/terminal_cells.h"
#include "editor/screen/terminal_keys.h"

namespace screen {

namespace {

// What a signal handler needs to give the terminal back; set while curses owns it.
// Only async-signal-safe calls touch it: write() and tcsetattr().
volatile sig_atomic_t terminalTaken = 0;
struct termios savedModes;
bool haveSavedModes = false;
char restoreBytes[256];
size_t restoreLength = 0;

void AppendCapability(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return;
  size_t length = std::strlen(value);
  if (restoreLength + length >= sizeof restoreBytes) return;
  std::memcpy(restoreBytes + restoreLength, value, length);
  restoreLength += length;
}

void OnEndingSignal(int signalNumber) {
  if (terminalTaken) {
    ssize_t written = write(STDOUT_FILENO, restoreBytes, restoreLength);
    (void)written;
    if (haveSavedModes) tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedModes);
  }
  // The handler was installed with SA_RESETHAND: this ends the program as the signal
  // would have, once the handler returns.
  raise(signalNumber);
}

// Every signal that ends the program and can be caught: a file size limit met by a
// save, a crash, a kill from outside.
const int EndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT,
                             SIGBUS,  SIGFPE,  SIGUSR1,   SIGSEGV, SIGUSR2, SIGPIPE,
                             SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM,
                             SIGPROF, SIGIO,   SIGPWR,    SIGSYS};

// A signal that was ignored when the program started (nohup, or a save that wants the
// write to fail instead of the program) stays ignored.
void CatchIfDefault(int signalNumber, const struct sigaction& action) {
  struct sigaction old {};
  if (sigaction(signalNumber, nullptr, &old) == 0 && old.sa_handler == SIG_DFL)
    sigaction(signalNumber, &action, nullptr);
}

void InstallSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = OnEndingSignal;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (int signalNumber : EndingSignals) CatchIfDefault(signalNumber, action);
  for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber)
    CatchIfDefault(signalNumber, action);
}

void GiveBackAtExit() {
  if (terminalTaken) {
    terminalTaken = 0;
    endwin();
  }
}

// A key that the terminal's description does not know (Shift-Left under TERM=screen
// sends "\x1b[1;2D") reaches ncurses as Esc with the rest of its sequence already read.
// Called after an Esc: drops such a sequence whole and tells whether there was one, so
// that the key neither ends a field as Esc nor types its tail. Anything else that stood
// behind the Esc is put back for the next read.
bool DropUnknownSequence() {
  nodelay(stdscr, TRUE);
  wint_t next = 0;
  int status = get_wch(&next);
  bool sequence = status == OK && (next == '[' || next == 'O');
  if (sequence && next == 'O') {
    get_wch(&next);  // SS3: one final byte
  } else if (sequence) {
    // CSI: parameter and intermediate bytes (0x20 to 0x3F), then one final byte.
    while (get_wch(&next) == OK && next >= 0x20 && next <= 0x3F) {
    }
  } else if (status == OK) {
    unget_wch(static_cast<wchar_t>(next));
  } else if (status == KEY_CODE_YES) {
    ungetch(static_cast<int>(next));
  }
  nodelay(stdscr, FALSE);
  return sequence;
}

// Keys that work while the window is too small to show the screen.
constexpr wint_t LeaveKey = Ctrl('Q');
constexpr wint_t InterruptKey = Ctrl('C');

// Asks an xterm-like terminal smaller than the screen to grow to at least 80 x 25 (a
// larger side is kept); terminals that do not take the request ignore it.
void RequestScreenSize() {
  if (COLS >= Columns && LINES >= Rows) return;
  char request[32];
  int length = std::snprintf(request, sizeof request, "\x1b[8;%d;%dt", std::max(LINES, Rows),
                             std::max(COLS, Columns));
  std::fflush(stdout);
  ssize_t written = write(STDOUT_FILENO, request, static_cast<size_t>(length));
  (void)written;
}

class TerminalConsole : public Console {
 public:
  explicit TerminalConsole(int leaveStatus) : leaveStatus(leaveStatus) {}
  ~TerminalConsole() override { GiveBackAtExit(); }
  KeyEvent WaitKey(const TextMemory& memory) override;
  void ControlSequence(const char* sequence) override;

 private:
  void Take();
  bool TooSmall() const { return COLS < Columns || LINES < Rows; }
  void Show(const TextMemory& memory);
  void ShowCell(const TextMemory& memory, int cell);
  void ShowSizeMessage();
  void TakeKeyWhileTooSmall(int status, wint_t code);
  [[noreturn]] void TerminalLost();

  int leaveStatus;
  bool started = false;
  bool shownValid = false;  // shown holds what the terminal shows
  bool sizeMessageShown = false;
  TextMemory shown;
};

// Starts curses the first time, or takes the terminal back after EndFullScreen.
void TerminalConsole::Take() {
  if (terminalTaken) return;
  std::fflush(stdout);
  if (!started) {
    std::setlocale(LC_CTYPE, "");
    haveSavedModes = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &savedModes) == 0;
    // Installed before curses starts, so that curses keeps its own handlers off them.
    InstallSignalHandlers();
    if (newterm(nullptr, stdout, stdin) == nullptr) {
      const char* term = std::getenv("TERM");
      std::fprintf(stderr, "Cannot use the terminal \"%s\" for the full screen.\n",
                   term ? term : "");
      std::exit(1);
    }
    raw();  // Ctrl-C, Ctrl-Z, Ctrl-Q and Ctrl-S arrive as keys
    noecho();
    nonl();  // Enter arrives as 13, Ctrl-J as 10
    keypad(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    set_escdelay(25);
    AppendCapability("rmkx");
    AppendCapability("sgr0");
    AppendCapability("cnorm");
    AppendCapability("rmcup");
    std::atexit(GiveBackAtExit);
    RequestScreenSize();
    started = true;
  }
  terminalTaken = 1;
  shownValid = false;
  clearok(curscr, TRUE);
}

void TerminalConsole::ShowCell(const TextMemory& memory, int cell) {
  wchar_t glyph[2] = {CellGlyph(memory.characters[cell * 2]), L'\0'};
  bool reversed = (memory.attributes[cell * 2] & ReverseBit) != 0;
  cchar_t shape;
  setcchar(&shape, glyph, reversed ? A_REVERSE : A_NORMAL, 0, nullptr);
  mvadd_wch(cell / Columns, cell % Columns, &shape);
}

// Sends the cells that changed since the last time, then places the cursor.
void TerminalConsole::Show(const TextMemory& memory) {
  if (TooSmall()) {
    ShowSizeMessage();
    return;
  }
  if (!shownValid || sizeMessageShown) {
    erase();
    sizeMessageShown = false;
  }
  for (int cell = 0; cell < Columns * Rows; ++cell) {
    int offset = cell * 2;
    bool same = shownValid && shown.characters[offset] == memory.characters[offset] &&
                ((shown.attributes[offset] ^ memory.attributes[offset]) & ReverseBit) == 0;
    if (!same) ShowCell(memory, cell);
  }
  shown = memory;
  shownValid = true;
  if (memory.cursorShown) {
    curs_set(1);
    move(memory.cursorRow, memory.cursorColumn);
  } else {
    curs_set(0);
  }
  std::fflush(stdout);
  refresh();
}

void TerminalConsole::ShowSizeMessage() {
  erase();
  curs_set(0);
  std::vector<std::string> message = SizeMessageLines(COLS, LINES);
  for (size_t row = 0; row < message.size(); ++row)
    mvaddstr(static_cast<int>(row), 0, message[row].c_str());
  refresh();
  sizeMessageShown = true;
  shownValid = false;
}

// The screen cannot be seen, so no key reaches the program; Ctrl-Q still leaves as the
// general screen's Ctrl-Q does, without saving, and Ctrl-C ends the program.
void TerminalConsole::TakeKeyWhileTooSmall(int status, wint_t code) {
  if (status != OK) return;
  if (code == LeaveKey) {
    GiveBackAtExit();
    std::exit(leaveStatus);
  }
  if (code == InterruptKey) {
    GiveBackAtExit();
    std::signal(SIGINT, SIG_DFL);
    raise(SIGINT);
    std::_Exit(128 + SIGINT);
  }
}

// The keyboard is gone (the terminal was closed): end as a hangup does.
void TerminalConsole::TerminalLost() {
  GiveBackAtExit();
  std::signal(SIGHUP, SIG_DFL);
  raise(SIGHUP);
  std::_Exit(1);
}

KeyEvent TerminalConsole::WaitKey(const TextMemory& memory) {
  Take();
  int failures = 0;
  for (;;) {
    Show(memory);
    wint_t code = 0;
    int status = get_wch(&code);
    if (status == ERR) {
      if (errno != EINTR && ++failures > 100) TerminalLost();
      continue;
    }
    failures = 0;
    if (status == KEY_CODE_YES && code == KEY_RESIZE) {
      shownValid = false;
      continue;
    }
    if (TooSmall()) {
      TakeKeyWhileTooSmall(status, code);
      continue;
    }
    if (status == OK && code == KeyEsc && DropUnknownSequence()) return UnknownKey;
    return MapTerminalKey(status == KEY_CODE_YES, code);
  }
}

// The model already holds the sequence's effect; the terminal shows it before the
// operation returns. EndFullScreen also gives the terminal back to normal output.
void TerminalConsole::ControlSequence(const char* sequence) {
  Take();
  if (std::strstr(sequence, "\x1b*") != nullptr) {
    // A clear repaints the whole terminal, so nothing printed over it stays.
    shownValid = false;
    clearok(curscr, TRUE);
  }
  Show(textMemory);
  bool endsFullScreen = std::strcmp(sequence, "\x1b[>5l\x1b[>1l\x1b*") == 0;
  if (endsFullScreen) {
    terminalTaken = 0;
    endwin();
  }
}

}  // namespace

std::unique_ptr<Console> MakeTerminalConsole(int leaveStatus) {
  return std::make_unique<TerminalConsole>(leaveStatus);
}

int InstallTerminalConsole(int leaveStatus) {
  // Without a terminal to read keys from, curses would write its screen and then end
  // on the first key wait.
  if (!isatty(STDIN_FILENO)) return 0;
  InstallConsole(MakeTerminalConsole(leaveStatus));
  return 1;
}

}  // namespace screen
