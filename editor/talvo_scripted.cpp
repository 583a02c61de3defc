// TALVO with a scripted keyboard, for the tests that run the editor's file handling under
// strace: the same editor on the same files, its keys from the first argument (one key a
// byte, a control character its Ctrl key), the rest TALVO's own command line. Every
// message shown on row 18 at a key wait goes to standard output, once, as "row 18: TEXT".
// The exit status is TALVO's.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "editor/editor_startup.h"
#include "editor/screen/scripted_console.h"
#include "platform/dos/drives.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: talvo_scripted KEYS [TALVO ARGUMENTS...]\n", stderr);
    return 2;
  }
  dos::InitDrives();
  auto owned = std::make_unique<screen::ScriptedConsole>(screen::Keys(argv[1]));
  screen::ScriptedConsole* console = owned.get();
  screen::InstallConsole(std::move(owned));
  std::vector<const char*> words = {"talvo"};
  for (int i = 2; i < argc; ++i) words.push_back(argv[i]);
  int status = editor::RunEditor(static_cast<int>(words.size()), words.data(), "");
  std::string last;
  for (const screen::TextMemory& shown : console->shownScreens) {
    std::string row = screen::RowOf(shown, 18);
    row.erase(row.find_last_not_of(' ') + 1);
    if (!row.empty() && row != last) std::printf("row 18: %s\n", row.c_str());
    last = row;
  }
  if (console->overruns > 0) std::printf("the keys ran out\n");
  return status;
}
