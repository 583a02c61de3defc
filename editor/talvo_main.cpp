// TALVO, the project define file editor, in a terminal.
#include <filesystem>
#include <string>
#include <system_error>

#include "editor/editor_startup.h"
#include "editor/screen/terminal_console.h"
#include "platform/dos/drives.h"
#include "version.h"

namespace {

// The host path of this program's file, for the editor's own command; "" when the
// system does not tell.
std::string ProgramFile() {
  std::error_code error;
  std::filesystem::path file = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : file.string();
}

const char kUsage[] =
    "Usage: talvo [FILE.PRO]\n"
    "Edits a project define file full screen (TEST.PRO when none is named).\n"
    "Ctrl-P product items, Ctrl-T target files, Ctrl-S save, Ctrl-R rename and read,\n"
    "Ctrl-Q leave. Other words that begin with - are skipped.\n"
    "  --help     show this text\n"
    "  --version  show the version\n";

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (AnswerHelpOrVersion(argv[i], "talvo", kUsage)) return 0;
  }
  dos::InitDrives();
  screen::InstallTerminalConsole();
  std::string programFile = ProgramFile();
  return editor::RunEditor(argc, argv, programFile.c_str());
}
