#include "platform/dos/temp_drives.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/dos/ascii_case.h"
#include "platform/dos/drives.h"

namespace dos {

namespace {

void MakeFolders(const std::string& path) {
  for (size_t i = 1; i <= path.size(); ++i) {
    // "/t/A/X" makes "/t", "/t/A" and "/t/A/X" in turn. A folder already there makes mkdir fail,
    // which is ignored.
    if (i == path.size() || path[i] == '/') mkdir(path.substr(0, i).c_str(), 0777);
  }
}

// Gives the folder name back its owner's modes; one that cannot be changed is removed as
// far as its modes allow.
void OpenUp(int at, const char* name) {
  int changed = fchmodat(at, name, 0700, AT_SYMLINK_NOFOLLOW);
  (void)changed;
}

// Empties the folder open as fd. A folder inside is made enterable and writable first
// (a test may have taken its modes away); it is looked at without following links, so
// a link is removed as a link and what it points at keeps its mode.
void EmptyOpenFolder(int fd) {
  DIR* dir = fdopendir(fd);
  if (!dir) {
    close(fd);
    return;
  }
  while (struct dirent* entry = readdir(dir)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    struct stat info;
    if (fstatat(fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(info.st_mode)) {
      OpenUp(fd, name);
      int inner = openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (inner >= 0) EmptyOpenFolder(inner);
      unlinkat(fd, name, AT_REMOVEDIR);
    } else {
      unlinkat(fd, name, 0);
    }
  }
  closedir(dir);  // closes fd
}

}  // namespace

void RemoveHostTree(const std::string& path, bool keepFolder) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) return;
  if (!S_ISDIR(info.st_mode)) {
    if (!keepFolder) unlink(path.c_str());
    return;
  }
  OpenUp(AT_FDCWD, path.c_str());
  int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) EmptyOpenFolder(fd);
  if (!keepFolder) rmdir(path.c_str());
}

TempDrives::TempDrives(const char* letters) {
  for (const char* c = letters; c && *c; ++c) letters_ += UpperAscii(*c);
  savedEnvironment_ = std::make_unique<SavedEnvironment>(
      std::initializer_list<const char*>{"DOS_DRIVES", "DOS_FOLDERS"});
  char cwd[PATH_MAX];
  savedCwd_ = getcwd(cwd, sizeof cwd) ? cwd : "/";

  const char* tmp = getenv("TMPDIR");
  std::string pattern = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/dos-drives.XXXXXX";
  char* made = mkdtemp(pattern.data());
  char real[PATH_MAX];
  base_ = made && realpath(made, real) ? real : pattern;

  std::string table;
  for (char letter : letters_) {
    mkdir(Root(letter).c_str(), 0777);
    // Letters "AB" give "A=base/A;B=base/B", with base_ for base.
    table += (table.empty() ? "" : ";") + std::string(1, letter) + "=" + Root(letter);
  }
  setenv("DOS_DRIVES", table.c_str(), 1);
  unsetenv("DOS_FOLDERS");
  if (!letters_.empty() && chdir(Root(letters_[0]).c_str()) == 0) {
    setenv("PWD", Root(letters_[0]).c_str(), 1);
  }
  InitDrives();
}

TempDrives::~TempDrives() {
  SetFolderClockAhead(0);  // as LetFoldersSettle may have moved it
  if (chdir(savedCwd_.c_str()) == 0) setenv("PWD", savedCwd_.c_str(), 1);
  RemoveHostTree(base_);
  savedEnvironment_.reset();  // the drive table of before, for InitDrives
  InitDrives();
}

std::string TempDrives::Root(char letter) const {
  return base_ + "/" + std::string(1, UpperAscii(letter));
}

std::string TempDrives::Host(const char* dosPath) const {
  std::string path = dosPath ? dosPath : "";
  char letter = letters_.empty() ? 'A' : letters_[0];
  // "B:\X" splits into B and "\X"; a path without a letter goes to the first drive's root,
  // whatever the current folder is.
  if (path.size() >= 2 && path[1] == ':') {
    letter = path[0];
    path = path.substr(2);
  }
  size_t start = path.find_first_not_of("\\/");
  std::string host = Root(letter);
  if (start != std::string::npos) host += "/" + path.substr(start);
  for (char& c : host) {
    if (c == '\\') c = '/';
  }
  while (host.size() > 1 && host.back() == '/') host.pop_back();
  return host;
}

void TempDrives::WriteFile(const char* dosPath, const std::string& bytes) const {
  std::string host = Host(dosPath);
  MakeFolders(host.substr(0, host.rfind('/')));
  std::ofstream(host, std::ios::binary) << bytes;
}

std::string TempDrives::ReadFile(const char* dosPath) const {
  std::ifstream in(Host(dosPath), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void TempDrives::MakeFolder(const char* dosPath) const {
  MakeFolders(Host(dosPath));
}

}  // namespace dos
