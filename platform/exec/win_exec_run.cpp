// A program for the tests of the DOS box: starts its command line (one argument) as the
// launcher does, on the drives of DOS_DRIVES, prints WinExec's result and ends at once.
#include <stdio.h>

#include "platform/dos/drives.h"
#include "platform/exec/program_start.h"
#include "platform/exec/win_exec.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "Usage: win_exec_run COMMAND-LINE\n");
    return 2;
  }
  dos::InitDrives();
  printf("%u\n", win::WinExec(argv[1], win::SW_RESTORE));
  return 0;
}
