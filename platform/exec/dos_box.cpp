#include "platform/exec/dos_box.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include "platform/exec/command_words.h"
#include "platform/exec/program_lookup.h"

namespace win {

namespace {

// A terminal program that takes a size: the words that ask it for 80 columns by 25 rows,
// and the word after which the rest of its command line is the command it runs.
struct TerminalKind {
  const char* name;
  const char* size[4];  // up to four words, the unused ones null
  const char* run;
  const char* title;  // the option before the title; one ending in '=' takes it joined
};

constexpr TerminalKind terminalKinds[] = {
    {"xterm", {"-geometry", "80x25"}, "-e", "-T"},
    {"uxterm", {"-geometry", "80x25"}, "-e", "-T"},
    {"lxterm", {"-geometry", "80x25"}, "-e", "-T"},
    {"koi8rxterm", {"-geometry", "80x25"}, "-e", "-T"},
    {"rxvt", {"-geometry", "80x25"}, "-e", "-T"},
    {"urxvt", {"-geometry", "80x25"}, "-e", "-T"},
    {"rxvt-unicode", {"-geometry", "80x25"}, "-e", "-T"},
    // -e of these three takes the command as one word; "--" and -x take the rest.
    {"gnome-terminal", {"--geometry=80x25"}, "--", "--title="},
    {"xfce4-terminal", {"--geometry=80x25"}, "-x", "--title="},
    {"mate-terminal", {"--geometry=80x25"}, "-x", "--title="},
    {"konsole", {"-p", "TerminalColumns=80", "-p", "TerminalRows=25"}, "-e", nullptr},
};

constexpr char WrapperSuffix[] = ".wrapper";

const TerminalKind* KindNamed(const std::string& name) {
  for (const TerminalKind& kind : terminalKinds) {
    if (name == kind.name) return &kind;
  }
  return nullptr;
}

// Which terminal host is, through symbolic links (x-terminal-emulator names the chosen
// one that way); *program gets the program to start. Debian's alternatives may name a
// wrapper that takes xterm's options ("gnome-terminal.wrapper"): the terminal it wraps
// is started instead, when it is there, so that its own options apply. nullptr for a
// terminal of no known kind.
const TerminalKind* ResolveTerminal(std::string host, std::string* program) {
  char real[PATH_MAX];
  std::string path = realpath(host.c_str(), real) ? real : host;
  std::string name = path.substr(path.rfind('/') + 1);
  size_t suffix = name.size() - (sizeof WrapperSuffix - 1);
  if (name.size() > sizeof WrapperSuffix - 1 &&
      name.compare(suffix, std::string::npos, WrapperSuffix) == 0) {
    std::string wrapped = path.substr(0, path.rfind('/') + 1) + name.substr(0, suffix);
    if (access(wrapped.c_str(), X_OK) != 0) return nullptr;  // the wrapper's -e, then
    path = wrapped;
    name = name.substr(0, suffix);
  }
  const TerminalKind* kind = KindNamed(name);
  if (kind) *program = path;
  return kind;
}

// The terminal's words with its program found on PATH; empty when it is not there.
std::vector<std::string> Terminal(const char* command) {
  std::vector<std::string> words = SplitCommandWords(command);
  if (words.empty()) return words;
  words[0] = FindOnPath(words[0]);
  if (words[0].empty()) return {};
  return words;
}

void AddTitle(const char* option, const std::string& title, std::vector<std::string>* words) {
  if (!option) return;
  std::string word = option;
  if (word.back() == '=') {
    words->push_back(word + title);
  } else {
    words->push_back(word);
    words->push_back(title);
  }
}

}  // namespace

std::vector<std::string> DosBoxTerminal(const std::string& title) {
  const char* display = getenv("DISPLAY");
  if (!display || display[0] == '\0') return {};
  std::vector<std::string> words;
  const char* choices[] = {getenv("TERMINAL"), "x-terminal-emulator", "xterm"};
  for (const char* command : choices) {
    if (command) words = Terminal(command);
    if (!words.empty()) break;
  }
  if (words.empty()) return words;
  const TerminalKind* kind = ResolveTerminal(words[0], &words[0]);
  if (!kind) {
    words.push_back("-e");
    return words;
  }
  for (const char* word : kind->size) {
    if (word) words.push_back(word);
  }
  AddTitle(kind->title, title, &words);
  words.push_back(kind->run);
  return words;
}

}  // namespace win
