// Prints what a started program inherits: its working folder, then the current drive's
// folder, then every mapped drive with its host folder and current folder. With the
// argument "lazy" it leaves InitDrives to the first use of the drive table.
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "platform/dos/drives.h"

int main(int argc, char** argv) {
  if (argc < 2 || strcmp(argv[1], "lazy") != 0) dos::InitDrives();
  char cwd[PATH_MAX];
  printf("cwd %s\n", getcwd(cwd, sizeof cwd) ? cwd : "?");
  char current[PATH_MAX];
  dos::GetCurrentFolder(current, sizeof current);
  printf("current %s\n", current);
  for (int d = 0; d < dos::DriveCount; ++d) {
    if (dos::DriveExists(d)) {
      printf("%c %s %s\n", dos::DriveLetter(d), dos::DriveRoot(d).c_str(),
             dos::DriveFolder(d).c_str());
    }
  }
  return 0;
}
