// A program for the tests of program start: writes its working folder, process id and
// arguments, one a line, to the file RECORDER_LOG names (written beside it, then renamed,
// so that it appears whole). RECORDER_DELAY_MS keeps it running that long afterwards;
// RECORDER_EXIT is its exit status.
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <string>

int main(int argc, char** argv) {
  const char* log = getenv("RECORDER_LOG");
  if (log && log[0]) {
    std::string temporary = std::string(log) + ".part";
    FILE* file = fopen(temporary.c_str(), "w");
    if (!file) return 99;
    char cwd[PATH_MAX];
    fprintf(file, "%s\n%ld\n", getcwd(cwd, sizeof cwd) ? cwd : "?", static_cast<long>(getpid()));
    for (int i = 0; i < argc; ++i) fprintf(file, "%s\n", argv[i]);
    fclose(file);
    rename(temporary.c_str(), log);
  }
  const char* delay = getenv("RECORDER_DELAY_MS");
  if (delay) {
    long ms = atol(delay);
    struct timespec pause = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&pause, nullptr);
  }
  const char* status = getenv("RECORDER_EXIT");
  return status ? atoi(status) : 0;
}
