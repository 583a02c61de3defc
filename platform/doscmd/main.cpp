// doscmd: the command interpreter that runs batch files, standing in for COMMAND.COM.
//   doscmd [/W] /C [--] COMMAND [ARG...]
// COMMAND is a batch file (its arguments are %1 to %9) or a program, which is run and
// waited for. /W (used for DOS boxes): when COMMAND cannot be started, the message
// stays until a key is pressed. The exit status is that of the last program run, 0
// when none ran, 1 when COMMAND could not be started.
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "platform/dos/drives.h"
#include "platform/doscmd/batch_run.h"
#include "version.h"

namespace {

bool IsSwitch(const char* word, char letter) {
  return word[0] == '/' && (word[1] == letter || word[1] == letter + 32) && word[2] == '\0';
}

const char kUsage[] =
    "Usage: doscmd [/W] /C COMMAND [ARG...]\n"
    "Runs a batch file (its arguments are %1 to %9) or a program, as COMMAND.COM did.\n"
    "  /W         when COMMAND cannot be started, wait for a key\n"
    "  --         right after /C: COMMAND follows, even one that begins with - or /\n"
    "  --help     show this text\n"
    "  --version  show the version\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && AnswerHelpOrVersion(argv[1], "doscmd", kUsage)) return 0;
  dos::InitDrives();
  bool waitOnFailure = false;
  int i = 1;
  for (; i < argc && IsSwitch(argv[i], 'W'); ++i) waitOnFailure = true;
  if (i >= argc || !IsSwitch(argv[i], 'C')) {
    fprintf(stderr, "Usage: doscmd [/W] /C COMMAND [ARG...]\n");
    return 1;
  }
  ++i;
  // "--" ends doscmd's own words; the ARGs after COMMAND are the command's, unchanged.
  if (i < argc && strcmp(argv[i], "--") == 0) ++i;
  std::vector<std::string> words(argv + i, argv + argc);
  return doscmd::RunCommand(words, waitOnFailure);
}
