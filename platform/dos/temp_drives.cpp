#include "platform/dos/temp_drives.h"

#include <ftw.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/dos/ascii_case.h"
#include "platform/dos/drives.h"

namespace dos {

namespace {

void MakeFolders(const std::string& path) {
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') mkdir(path.substr(0, i).c_str(), 0777);
  }
}

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
  chmod(path, 0700);  // a test may have made a folder read-only
  remove(path);
  return 0;
}

}  // namespace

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
  nftw(base_.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
  savedEnvironment_.reset();  // the drive table of before, for InitDrives
  InitDrives();
}

std::string TempDrives::Root(char letter) const {
  return base_ + "/" + std::string(1, UpperAscii(letter));
}

std::string TempDrives::Host(const char* dosPath) const {
  std::string path = dosPath ? dosPath : "";
  char letter = letters_.empty() ? 'A' : letters_[0];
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
