// TALVO, the project define file editor, in a terminal.
#include <cstdio>
#include <string>

#include "editor/editor_startup.h"
#include "editor/screen/terminal_console.h"
#include "platform/dos/drives.h"
#include "platform/exec/program_lookup.h"
#include "version.h"

namespace {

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
  std::string err;
  if (!screen::InstallTerminalConsole(editor::ExitStatus, &err)) {
    std::fprintf(stderr, "talvo: %s\n", err.c_str());
    return 1;
  }
  std::string programFile = win::RunningProgramFile();
  return editor::RunEditor(argc, argv, programFile.c_str());
}
