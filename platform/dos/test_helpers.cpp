/*
 * Reads and adjusts the state of the process and the host's folders through plain system calls,
 * getenv and /proc, so tests can prepare a condition or check one. SavedEnvironment copies
 * variables when made and puts them back when destroyed, while BecomeOrdinaryUser asks RunAsRoot
 * whether there is a privilege to give up. Both settling functions find the newest modification or
 * change time among the folders; WaitUntilSettled then sleeps real seconds, and LetFoldersSettle
 * waits out a clock tick and moves the folder clock instead.
 */
#include "platform/dos/test_helpers.h"

#include <dirent.h>
#include <grp.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "platform/dos/drives.h"

namespace dos {

std::string CurrentFolder() {
  char folder[4096];
  return GetCurrentFolder(folder, sizeof folder) ? folder : "";
}

SavedEnvironment::SavedEnvironment(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    const char* value = getenv(name);
    // An unset variable and an empty one both store "", so the flag alone tells the destructor
    // whether to set or unset.
    variables_.push_back({name, value ? value : "", value != nullptr});
  }
}

SavedEnvironment::~SavedEnvironment() {
  for (const Variable& variable : variables_) {
    if (variable.was)
      setenv(variable.name.c_str(), variable.value.c_str(), 1);
    else
      unsetenv(variable.name.c_str());
  }
}

std::string SavedEnvironment::Saved(const char* name) const {
  for (const Variable& variable : variables_)
    if (variable.name == name) return variable.value;
  return "";
}

bool BecomeOrdinaryUser() {
  if (!RunAsRoot()) return true;
  // The user id goes last: once root is given up, the groups could no longer be changed.
  return setgroups(0, nullptr) == 0 && setgid(OrdinaryUser) == 0 && setuid(OrdinaryUser) == 0;
}

bool RunAsRoot() {
  return geteuid() == 0;
}

bool OnPath(const char* program) {
  const char* path = getenv("PATH");
  std::string folders = path ? path : "";
  size_t start = 0;
  // With <=, a trailing colon still gives an empty entry, which stands for the current folder. For
  // "/bin:" the second round has start 5 and end 5, so "." is tried.
  while (start <= folders.size()) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    std::string folder = end > start ? folders.substr(start, end - start) : ".";
    if (access((folder + "/" + program).c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

int EntriesIn(const std::string& hostFolder) {
  DIR* dir = opendir(hostFolder.c_str());
  if (!dir) return -1;
  int count = 0;
  while (struct dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") ++count;
  }
  closedir(dir);
  return count;
}

std::string ProgramFolder() {
  const char* folder = getenv("VORLAN_BIN");
  if (folder && folder[0]) return folder;
  fprintf(stderr,
          "VORLAN_BIN is not set: run this test with ctest, or set VORLAN_BIN to the "
          "build's bin folder (build/bin)\n");
  exit(2);
}

std::string StatusLine(int pid, const std::string& key) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(file, line);) {
    if (line.compare(0, key.size(), key) == 0) {
      size_t value = line.find_first_not_of(" \t", key.size());
      return value == std::string::npos ? "" : line.substr(value);
    }
  }
  return "";
}

}  // namespace dos

namespace dos {

bool WaitUntilSettled(const std::vector<std::string>& folders) {
  for (;;) {
    time_t latest = 0;
    for (const std::string& folder : folders) {
      struct stat info;
      if (stat(folder.c_str(), &info) != 0) return false;
      latest = std::max({latest, info.st_mtime, info.st_ctime});
    }
    time_t now = time(nullptr);
    if (now - latest > 2) return true;
    // For latest 100 and now 101 this sleeps 2 seconds, to 103, where 3 > 2 ends the loop. A sleep
    // cut short by a signal only brings another round.
    struct timespec pause = {latest + 3 - now, 0};
    nanosleep(&pause, nullptr);
  }
}

bool LetFoldersSettle(const std::vector<std::string>& folders) {
  timespec latest = {};
  for (const std::string& folder : folders) {
    struct stat info;
    if (stat(folder.c_str(), &info) != 0) return false;
    for (const timespec& time : {info.st_mtim, info.st_ctim}) {
      if (time.tv_sec > latest.tv_sec ||
          (time.tv_sec == latest.tv_sec && time.tv_nsec > latest.tv_nsec)) {
        latest = time;
      }
    }
  }
  // The file system's clock ticks every few milliseconds: 20 ms on, a change has times
  // of its own.
  auto nanoseconds = [](const timespec& t) { return t.tv_sec * 1000000000LL + t.tv_nsec; };
  for (;;) {
    timespec now = {};
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    long long left = nanoseconds(latest) + 20000000LL - nanoseconds(now);
    if (left <= 0) break;
    // The cap keeps tv_nsec in its valid range even when a folder's time lies far ahead; the loop
    // then sleeps in 20 ms steps.
    timespec pause = {0, static_cast<long>(std::min(left, 20000000LL))};
    nanosleep(&pause, nullptr);
  }
  SetFolderClockAhead(3);
  return true;
}

}  // namespace dos
