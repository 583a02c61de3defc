#include "platform/win/dos_box.h"

#include <limits.h>
#include <stdlib.h>

#include "platform/win/command_words.h"
#include "platform/win/program_lookup.h"

namespace win {

namespace {

// Terminals that take xterm's options, a size among them.
bool TakesXtermGeometry(const std::string& host) {
  char real[PATH_MAX];
  std::string path = realpath(host.c_str(), real) ? real : host;
  std::string name = path.substr(path.rfind('/') + 1);
  for (const char* known : {"xterm", "uxterm", "lxterm", "koi8rxterm", "rxvt", "urxvt"}) {
    if (name == known) return true;
  }
  return false;
}

// The terminal's words with its program found on PATH; empty when it is not there.
std::vector<std::string> Terminal(const char* command) {
  std::vector<std::string> words = SplitCommandWords(command);
  if (words.empty()) return words;
  words[0] = FindOnPath(words[0]);
  if (words[0].empty()) return {};
  return words;
}

}  // namespace

std::vector<std::string> DosBoxTerminal() {
  const char* display = getenv("DISPLAY");
  if (!display || display[0] == '\0') return {};
  std::vector<std::string> words;
  const char* choices[] = {getenv("TERMINAL"), "x-terminal-emulator", "xterm"};
  for (const char* command : choices) {
    if (command) words = Terminal(command);
    if (!words.empty()) break;
  }
  if (words.empty()) return words;
  if (TakesXtermGeometry(words[0])) {
    words.push_back("-geometry");
    words.push_back("80x25");
  }
  words.push_back("-e");
  return words;
}

}  // namespace win
