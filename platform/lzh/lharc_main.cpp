// lharc: LZH archives with the classic LHarc command line (lharc --help).
#include <cstdio>
#include <string>
#include <vector>

#include "platform/dos/drives.h"
#include "platform/lzh/lharc_command.h"

int main(int argc, char** argv) {
  dos::InitDrives();
  std::vector<std::string> args(argv + 1, argv + argc);
  return lzh::RunLharc(args, stdout, stderr);
}
