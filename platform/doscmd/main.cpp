// doscmd: the command interpreter that runs batch files, standing in for COMMAND.COM.
//   doscmd [/W | /K] /C [--] COMMAND [ARG...]
//   doscmd                                       the interactive prompt
// COMMAND is a batch file (its arguments are %1 to %9) or a program, which is run and
// waited for. /W (used for DOS boxes): when COMMAND fails, a last line says how it ended
// and Enter is waited for; /K (Execute's DOS box) does so whatever the end. The exit
// status of a batch file is 1 when any of its commands failed, else 0; that of a program
// its own; 1 when COMMAND could not be started.
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "platform/dos/code_page.h"
#include "platform/dos/drives.h"
#include "platform/doscmd/batch_run.h"
#include "platform/doscmd/interrupt.h"
#include "platform/doscmd/prompt.h"
#include "version.h"

namespace {

bool IsSwitch(const char* word, char letter) {
  return word[0] == '/' && (word[1] == letter || word[1] == letter + 32) && word[2] == '\0';
}

const char kUsageLine[] = "Usage: doscmd [/W | /K] [/C COMMAND [ARG...]]\n";

const char kUsage[] =
    "Usage: doscmd [/W | /K] [/C COMMAND [ARG...]]\n"
    "Runs a batch file (its arguments are %1 to %9) or a program, as COMMAND.COM did.\n"
    "Ends with status 1 when a command of the batch file failed, else 0; a program's\n"
    "own status for a program. Without /C: the prompt, where EXIT leaves.\n"
    "The batch language of MS-DOS 5: IF [NOT] EXIST/ERRORLEVEL/==, GOTO, SET and %NAME%,\n"
    "SHIFT, CALL, FOR %%V IN (...) DO, redirection > >> < and pipes |; commands CALL CD\n"
    "CLS COPY DEL DIR ECHO ERASE EXIT FOR GOTO IF MD PAUSE RD REM REN SET SHIFT TYPE VER\n"
    "and X: to change drives. Any other word is a program (else \"Bad command or file\n"
    "name\").\n"
    "  /W         when COMMAND fails, say how it ended and wait for Enter\n"
    "  /K         say how COMMAND ended and wait for Enter, whatever the end\n"
    "  --         right after /C: COMMAND follows, even one that begins with - or /\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "Drives come from DOS_DRIVES, else from the [DRIVES] section of VORLAN.INI.\n";

bool IsOption(const char* word) {
  return word[0] == '/' || (word[0] == '-' && word[1] != '\0');
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && AnswerHelpOrVersion(argv[1], "doscmd", kUsage)) return 0;
  dos::InitDrives();
  doscmd::KeepOpen keepOpen = doscmd::KeepOpen::Never;
  int i = 1;
  for (; i < argc && (IsSwitch(argv[i], 'W') || IsSwitch(argv[i], 'K')); ++i) {
    bool always = IsSwitch(argv[i], 'K') || keepOpen == doscmd::KeepOpen::Always;
    keepOpen = always ? doscmd::KeepOpen::Always : doscmd::KeepOpen::OnFailure;
  }
  if (i < argc && !IsSwitch(argv[i], 'C') && IsOption(argv[i])) {
    fprintf(stderr, "doscmd: unknown option '%s'\n", argv[i]);
  }
  if (i == argc) {
    doscmd::WatchInterrupts();
    return doscmd::RunPrompt();
  }
  if (!IsSwitch(argv[i], 'C')) {
    fputs(kUsageLine, stderr);
    return 1;
  }
  ++i;
  // "--" ends doscmd's own words; the ARGs after COMMAND are the command's, unchanged.
  if (i < argc && strcmp(argv[i], "--") == 0) ++i;
  // The command and its arguments come in the locale's encoding; the batch language works
  // in the code page.
  std::vector<std::string> words;
  std::string err;
  if (!dos::CommandLineInCodePage(argc, argv, &words, &err)) {
    fprintf(stderr, "doscmd: %s\n", err.c_str());
    return 1;
  }
  words.erase(words.begin(), words.begin() + i);
  doscmd::WatchInterrupts();
  return doscmd::RunCommand(words, keepOpen);
}
