// The ncursesw back end: shows the text memory model and reads the keyboard.
#include "editor/screen/terminal_console.h"

#include <fcntl.h>
#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "editor/screen/curses_wide.h"
#include "editor/screen/size_message.h"
#include "editor/screen/terminal_cells.h"
#include "editor/screen/terminal_input.h"
#include "editor/screen/terminal_keys.h"

namespace screen {

namespace {

// What a signal handler needs to give the terminal back; set while curses owns it.
// Only async-signal-safe calls touch it: write() and tcsetattr().
volatile sig_atomic_t terminalTaken = 0;
int terminalFd = STDOUT_FILENO;  // the terminal curses writes to: standard output at start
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
    ssize_t written = write(terminalFd, restoreBytes, restoreLength);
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

// While the screen is up, what the program prints to standard output (Rename & Read's
// message) would land among the cells; it goes into a file instead and is printed on
// the normal screen when the terminal is given back.
FILE* heldOutput = nullptr;

void HoldStandardOutput() {
  std::fflush(stdout);
  if (!heldOutput) heldOutput = std::tmpfile();
  if (heldOutput) dup2(fileno(heldOutput), STDOUT_FILENO);
}

void ReleaseStandardOutput() {
  std::fflush(stdout);
  if (!heldOutput || terminalFd == STDOUT_FILENO) return;
  dup2(terminalFd, STDOUT_FILENO);
  int held = fileno(heldOutput);
  lseek(held, 0, SEEK_SET);
  char bytes[4096];
  ssize_t length;
  while ((length = read(held, bytes, sizeof bytes)) > 0) {
    if (write(STDOUT_FILENO, bytes, static_cast<size_t>(length)) != length) break;
  }
  if (ftruncate(held, 0) == 0) lseek(held, 0, SEEK_SET);
}

// The description curses drives the terminal with: $TERM's own, or a fall-back when
// that is not installed (fallbackFrom then names $TERM).
std::string descriptionName;
std::string fallbackFrom;
bool fellBack = false;
bool descriptionChosen = false;

// Terminals whose own description is missing are nearly always xterm-like (kitty,
// Alacritty, foot, WezTerm, st, Ghostty): ncurses-base has these two.
const char* const FallbackDescriptions[] = {"xterm-256color", "xterm"};

bool HasString(const char* capability) {
  char* value = tigetstr(capability);
  return value != nullptr && value != reinterpret_cast<char*>(-1);
}

// Loads the description of name; false when it is not installed. *drawable: it can
// move the cursor and clear the screen (setupterm refuses a printing terminal).
bool LoadDescription(const char* name, bool* drawable) {
  int status = 0;
  *drawable = false;
  if (setupterm(name, STDOUT_FILENO, &status) != OK) return status == 1;
  *drawable = HasString("cup") && HasString("clear");
  del_curterm(cur_term);
  return true;
}

// Chooses the description before anything is written; false, with the reason in *err,
// when the terminal cannot show the screen.
bool ChooseDescription(std::string* err) {
  if (descriptionChosen) return true;
  const char* term = std::getenv("TERM");
  std::string own = term ? term : "";
  bool drawable = false;
  if (!own.empty() && LoadDescription(own.c_str(), &drawable)) {
    if (!drawable) {
      *err = "the terminal \"" + own +
             "\" cannot move the cursor or clear the screen; run talvo in a terminal "
             "window such as xterm (in Emacs: M-x term)";
      return false;
    }
    descriptionName = own;
  } else {
    for (const char* fallback : FallbackDescriptions) {
      if (LoadDescription(fallback, &drawable) && drawable) {
        descriptionName = fallback;
        fallbackFrom = own;
        fellBack = true;
        break;
      }
    }
    if (descriptionName.empty()) {
      *err = "cannot use the terminal \"" + own +
             "\": neither its description nor xterm's is installed (install ncurses-term)";
      return false;
    }
  }
  descriptionChosen = true;
  return true;
}

// Said on the normal screen once the program ends, so that the user can install the
// terminal's own description.
void TellFallback() {
  if (!fellBack) return;
  std::fprintf(stderr,
               "talvo: the terminal \"%s\" has no description here, so it was driven as %s "
               "(the package ncurses-term has most)\n",
               fallbackFrom.c_str(), descriptionName.c_str());
}

void GiveBack() {
  if (!terminalTaken) return;
  terminalTaken = 0;
  endwin();
  ReleaseStandardOutput();
  TellFallback();
}

// Keys that work while the window is too small to show the screen.
constexpr KeyEvent LeaveKey = Ctrl('Q');
constexpr KeyEvent InterruptKey = Ctrl('C');

// Asks an xterm-like terminal smaller than the screen to grow to at least 80 x 25 (a
// larger side is kept); terminals that do not take the request ignore it.
void RequestScreenSize() {
  if (COLS >= Columns && LINES >= Rows) return;
  char request[32];
  int length = std::snprintf(request, sizeof request, "\x1b[8;%d;%dt", std::max(LINES, Rows),
                             std::max(COLS, Columns));
  ssize_t written = write(terminalFd, request, static_cast<size_t>(length));
  (void)written;
}

// The units ncurses reads, with those DecodeKey gave back in front of them.
class CursesInput : public InputSource {
 public:
  // Waits for the next unit; ERR when the read failed (errno tells why).
  int Wait() {
    if (pending.empty()) return getch();
    int unit = pending.front();
    pending.pop_front();
    return unit;
  }
  int Arrived() override {
    if (!pending.empty()) {
      if (pending.front() == KEY_RESIZE) return NoInput;  // not part of any key
      int unit = pending.front();
      pending.pop_front();
      return unit;
    }
    nodelay(stdscr, TRUE);
    int unit = getch();
    nodelay(stdscr, FALSE);
    if (unit == KEY_RESIZE) pending.push_back(unit);
    return unit == ERR || unit == KEY_RESIZE ? NoInput : unit;
  }
  void PutBack(const int* units, int count) override {
    pending.insert(pending.begin(), units, units + count);
  }

 private:
  std::deque<int> pending;
};

// The first reversed cell, which is where the editor's own cursor stands (a field's
// cursor cell, the picker's chosen entry); -1 when there is none.
int FirstReversedCell(const TextMemory& memory) {
  for (int cell = 0; cell < Columns * Rows; ++cell)
    if (memory.attributes[cell * 2] & ReverseBit) return cell;
  return -1;
}

class TerminalConsole : public Console {
 public:
  explicit TerminalConsole(int leaveStatus) : leaveStatus(leaveStatus) {}
  ~TerminalConsole() override { GiveBack(); }
  KeyEvent WaitKey(const TextMemory& memory) override;
  void ControlSequence(const char* sequence) override;

 private:
  void Start();
  void Take();
  bool TooSmall() const { return COLS < Columns || LINES < Rows; }
  void Show(const TextMemory& memory);
  void ShowRow(const TextMemory& memory, int row);
  void PlaceCursor(const TextMemory& memory);
  void ShowSizeMessage();
  void TakeKeyWhileTooSmall(KeyEvent key);
  [[noreturn]] void TerminalLost();

  int leaveStatus;
  bool started = false;
  bool shownValid = false;  // shown holds what the terminal shows
  CellCharset charset = CellCharset::Ascii;
  CursesInput input;
  TextMemory shown;
};

void TerminalConsole::Start() {
  std::setlocale(LC_CTYPE, "");
  charset = std::strcmp(nl_langinfo(CODESET), "ANSI_X3.4-1968") == 0 ? CellCharset::Ascii
                                                                     : CellCharset::Locale;
  haveSavedModes = tcgetattr(STDIN_FILENO, &savedModes) == 0;
  // Installed before curses starts, so that curses keeps its own handlers off them.
  InstallSignalHandlers();
  std::fflush(stdout);
  // Curses writes to its own copy of the terminal, so that standard output can be held.
  // Standard output that is no terminal stays curses' own: curses then sets the modes
  // of the terminal on standard error.
  FILE* terminal = nullptr;
  int fd = isatty(STDOUT_FILENO) ? fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3) : -1;
  if (fd >= 0) terminal = fdopen(fd, "w");
  if (terminal) terminalFd = fd;
  std::string err;
  if (!ChooseDescription(&err) ||
      newterm(descriptionName.c_str(), terminal ? terminal : stdout, stdin) == nullptr) {
    std::fprintf(stderr, "talvo: %s\n", err.empty() ? "cannot start the full screen" : err.c_str());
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
  std::atexit(GiveBack);
  RequestScreenSize();
  started = true;
}

// Starts curses the first time; the terminal stays taken, on its alternate screen,
// until the program ends.
void TerminalConsole::Take() {
  if (terminalTaken) return;
  if (!started) Start();
  if (terminalFd != STDOUT_FILENO) HoldStandardOutput();
  terminalTaken = 1;
  shownValid = false;
  clearok(curscr, TRUE);
}

// Writes a whole row: a double-byte character shows over two cells, so a change in one
// cell can change how its neighbour shows. curses sends only what differs.
void TerminalConsole::ShowRow(const TextMemory& memory, int row) {
  unsigned char codes[Columns];
  for (int column = 0; column < Columns; ++column)
    codes[column] = memory.characters[(row * Columns + column) * 2];
  wchar_t glyphs[Columns];
  screen::ShowRow(codes, charset, glyphs);
  for (int column = 0; column < Columns; ++column) {
    if (glyphs[column] == CoveredCell) continue;
    int offset = (row * Columns + column) * 2;
    bool wide = column + 1 < Columns && glyphs[column + 1] == CoveredCell;
    bool reversed = ((memory.attributes[offset] | (wide ? memory.attributes[offset + 2] : 0)) &
                     ReverseBit) != 0;
    wchar_t glyph[2] = {glyphs[column], L'\0'};
    cchar_t shape;
    setcchar(&shape, glyph, reversed ? A_REVERSE : A_NORMAL, 0, nullptr);
    mvadd_wch(row, column, &shape);
  }
}

// The console's cursor where the model shows it. Otherwise the terminal's cursor is
// hidden on the editor's own, so that a screen reader, or a terminal that cannot hide
// its cursor, shows it where typing goes.
void TerminalConsole::PlaceCursor(const TextMemory& memory) {
  curs_set(memory.cursorShown ? 1 : 0);
  int cell = memory.cursorShown ? -1 : FirstReversedCell(memory);
  if (cell >= 0)
    move(cell / Columns, cell % Columns);
  else
    move(memory.cursorRow, memory.cursorColumn);
}

// Sends the cells that changed since the last time, then places the cursor.
void TerminalConsole::Show(const TextMemory& memory) {
  if (TooSmall()) {
    ShowSizeMessage();
    return;
  }
  if (!shownValid) erase();
  for (int row = 0; row < Rows; ++row) {
    bool same = shownValid;
    for (int cell = row * Columns; same && cell < (row + 1) * Columns; ++cell) {
      int offset = cell * 2;
      same = shown.characters[offset] == memory.characters[offset] &&
             ((shown.attributes[offset] ^ memory.attributes[offset]) & ReverseBit) == 0;
    }
    if (!same) ShowRow(memory, row);
  }
  shown = memory;
  shownValid = true;
  PlaceCursor(memory);
  refresh();
}

void TerminalConsole::ShowSizeMessage() {
  erase();
  curs_set(0);
  std::vector<std::string> message = SizeMessageLines(COLS, LINES);
  for (size_t row = 0; row < message.size(); ++row)
    mvaddstr(static_cast<int>(row), 0, message[row].c_str());
  refresh();
  shownValid = false;
}

// The screen cannot be seen, so no key reaches the program; Ctrl-Q still leaves as the
// general screen's Ctrl-Q does, without saving, and Ctrl-C ends the program.
void TerminalConsole::TakeKeyWhileTooSmall(KeyEvent key) {
  if (key == LeaveKey) {
    GiveBack();
    std::exit(leaveStatus);
  }
  if (key == InterruptKey) {
    GiveBack();
    std::signal(SIGINT, SIG_DFL);
    raise(SIGINT);
    std::_Exit(128 + SIGINT);
  }
}

// The keyboard is gone (the terminal was closed): end as a hangup does.
void TerminalConsole::TerminalLost() {
  GiveBack();
  std::signal(SIGHUP, SIG_DFL);
  raise(SIGHUP);
  std::_Exit(1);
}

KeyEvent TerminalConsole::WaitKey(const TextMemory& memory) {
  Take();
  int failures = 0;
  for (;;) {
    Show(memory);
    int unit = input.Wait();
    if (unit == ERR) {
      if (errno != EINTR && ++failures > 100) TerminalLost();
      continue;
    }
    failures = 0;
    if (unit == KEY_RESIZE) {
      shownValid = false;
      continue;
    }
    KeyEvent key = DecodeKey(unit, input);
    if (TooSmall()) {
      TakeKeyWhileTooSmall(key);
      continue;
    }
    if (key == RefusedKey) {
      beep();  // the code page lacks the character typed
      return UnknownKey;
    }
    return key;
  }
}

// The model already holds the sequence's effect, and nothing but the model reaches the
// terminal while the screen is up, so the next key wait shows it: a change of screen
// sends only the cells that changed, and the alternate screen is left only at the end.
void TerminalConsole::ControlSequence(const char*) {}

}  // namespace

std::unique_ptr<Console> MakeTerminalConsole(int leaveStatus) {
  return std::make_unique<TerminalConsole>(leaveStatus);
}

bool InstallTerminalConsole(int leaveStatus, std::string* err) {
  // Without a terminal to read keys from, curses would write its screen and then end
  // on the first key wait.
  if (!isatty(STDIN_FILENO)) {
    *err = "standard input is not a terminal";
    return false;
  }
  if (!ChooseDescription(err)) return false;
  InstallConsole(MakeTerminalConsole(leaveStatus));
  return true;
}

}  // namespace screen
