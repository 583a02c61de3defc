// TALVO, the project define file editor, in a terminal.
#include <cstdio>
#include <cstring>
#include <string>

#include "editor/editor_startup.h"
#include "editor/screen/terminal_console.h"
#include "platform/dos/drives.h"
#include "platform/exec/program_lookup.h"
#include "version.h"

namespace {

const char kUsage[] =
    "Usage: talvo [--] [FILE.PRO]\n"
    "       talvo --help | --version\n"
    "Edits a project define file full screen (TEST.PRO when none is named).\n"
    "Ctrl-P product items, Ctrl-T target files, Ctrl-S save, Ctrl-R rename and read,\n"
    "Ctrl-Q leave. Other words that begin with - are skipped.\n"
    "  FILE.PRO   a DOS path such as 'C:\\PROJ\\NEW.PRO' (its folder must exist) or a\n"
    "             Linux path; the last such word wins\n"
    "  --         ends the options: every word after it is a file name, even one\n"
    "             that begins with -\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "\n"
    "Drives come from DOS_DRIVES when it is set, else from the [DRIVES] section of\n"
    "$XDG_CONFIG_HOME/vorlan/VORLAN.INI, one drive a line: C=/home/me/dos.\n"
    "\n"
    "Environment:\n"
    "  DOS_DRIVES       drive letters for folders: 'C=/home/me/dos;D=/srv'\n"
    "  DOS_FOLDERS      each drive's current folder at start: 'C=\\PROJ;Z=\\'\n"
    "  XDG_CONFIG_HOME  the folder of vorlan/VORLAN.INI (default ~/.config)\n"
    "  TERM             the terminal, which must show at least 80 x 25\n"
    "  LC_ALL, LC_CTYPE, LANG  the terminal's character set (UTF-8 or another)\n";

}  // namespace

int main(int argc, char** argv) {
  // The search ends at "--", so in "talvo -- --help" the last word stays a file name. It runs
  // before the drives and the terminal are set up, so help and version need neither.
  for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    if (AnswerHelpOrVersion(argv[i], "talvo", kUsage)) return 0;
  }
  // Comes before RunEditor, whose file name may be a DOS path that needs the drive letters.
  dos::InitDrives();
  std::string err;
  // On failure no editor is started: the reason goes to stderr and the exit status is 1.
  if (!screen::InstallTerminalConsole(editor::ExitStatus, &err)) {
    std::fprintf(stderr, "talvo: %s\n", err.c_str());
    return 1;
  }
  // Held in a local string because RunEditor gets only a pointer into it, which must last for the
  // whole run.
  std::string programFile = win::RunningProgramFile();
  // The words are passed on whole, "--" included, since the loop above only looks for help and
  // version.
  return editor::RunEditor(argc, argv, programFile.c_str());
}
