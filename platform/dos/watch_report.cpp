// For folder_reads_test: looks in a host folder for a name it does not hold, which reads
// the folder (and watches it when it is large), then prints how many inotify watches the
// process has in place: "in place N" before it ends, "at the end N" once every other exit
// handler has run.
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>

#include <fstream>
#include <string>

#include "platform/dos/host_path.h"

namespace {

// As /proc tells of each descriptor of this process.
int WatchesInPlace() {
  int watches = 0;
  DIR* descriptors = opendir("/proc/self/fdinfo");
  if (!descriptors) return -1;
  while (struct dirent* entry = readdir(descriptors)) {
    std::ifstream info(std::string("/proc/self/fdinfo/") + entry->d_name);
    for (std::string line; std::getline(info, line);) {
      if (line.rfind("inotify wd:", 0) == 0) ++watches;
    }
  }
  closedir(descriptors);
  return watches;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  // Registered before the folders' own handler, so it runs after it.
  atexit([] { printf("at the end %d\n", WatchesInPlace()); });
  std::string found = dos::FindOnDisk(argv[1], "NO SUCH NAME.TXT");
  printf("found \"%s\", in place %d\n", found.c_str(), WatchesInPlace());
  return 0;
}
