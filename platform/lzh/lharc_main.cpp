// lharc: LZH archives with the classic LHarc command line (lharc --help).
#include <cstdio>
#include <string>
#include <vector>

#include "platform/dos/drives.h"
#include "platform/dos/safe_save.h"
#include "platform/lzh/lharc_command.h"
#include "platform/lzh/temporaries.h"

int main(int argc, char** argv) {
  dos::InitDrives();
  // A write past the file size limit fails like a full disk, with its reason, instead of
  // ending lharc with a temporary file left behind.
  dos::FileSizeSignalIgnored sizeLimitIsAnError;
  // An interrupted lharc leaves no temporary behind.
  lzh::RemoveTemporariesOnSignals();
  std::vector<std::string> args(argv + 1, argv + argc);
  return lzh::RunLharc(args, stdout, stderr);
}
