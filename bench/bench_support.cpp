/*
 * Does the file work through plain POSIX calls and starts child programs with posix_spawnp. The
 * functions keep no state between calls. An open that fails is passed over quietly: the readers
 * return 0 or an empty string, and the writer leaves host as it was.
 */
#include "bench/bench_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

extern char** environ;

namespace bench {

void FillFolder(const std::string& folder, int count) {
  for (int i = 0; i < count; ++i) {
    std::string name = folder + "/F" + std::to_string(i) + ".TXT";
    // Without O_TRUNC a file that already exists keeps its bytes.
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) close(fd);
  }
}

size_t ReadWhole(const std::string& host) {
  char buffer[65536];
  size_t total = 0;
  int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) total += static_cast<size_t>(n);
  close(fd);
  return total;
}

void WriteBeside(const std::string& host, const std::string& bytes, bool sync) {
  // The new file lies in host's own folder, so the rename stays on one file system and replaces
  // host in one step.
  std::string temporary = host + ".floor.tmp";
  int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  ssize_t written = write(fd, bytes.data(), bytes.size());
  (void)written;
  if (sync) fsync(fd);
  close(fd);
  rename(temporary.c_str(), host.c_str());
}

std::string ReadText(const std::string& host) {
  std::string bytes;
  char buffer[65536];
  int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return bytes;
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
  close(fd);
  return bytes;
}

int RunAndWait(const std::vector<std::string>& words, const std::string& folder) {
  std::vector<char*> argv;
  // The pointers lead into words, which must stay unchanged until the spawn call returns.
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  // The actions run in the order added: descriptor 1 must be open on /dev/null before 2 becomes
  // its copy.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = 0;
  int status = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    waitpid(pid, &status, 0);
    // A program ended by a signal gives -1 too.
    status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  return status;
}

void WaitForChildren() {
  // The main thread's children: the programs the rows start are started from it.
  std::string list = "/proc/self/task/" + std::to_string(getpid()) + "/children";
  for (;;) {
    // Opened anew in each round, so that each look reads the current list.
    std::ifstream children(list);
    std::string child;
    if (!(children >> child)) return;
    usleep(1000);
  }
}

}  // namespace bench
