#include "platform/dos/folder_index.h"

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>

#include <unordered_map>

#include "platform/dos/ascii_case.h"

namespace dos {

namespace {

// A change this close before a read might share its time stamp with a later change.
constexpr time_t UnsureSeconds = 2;
constexpr size_t MostFolders = 64;

std::string UpperName(const std::string& name) {
  std::string upper = name;
  for (char& c : upper) c = UpperAscii(c);
  return upper;
}

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

struct FolderNames {
  dev_t device = 0;
  ino_t inode = 0;
  timespec modified = {};
  timespec changed = {};
  bool settled = false;  // read well after its last change: valid while its times hold
  std::unordered_map<std::string, std::string> byUpperName;  // the first in byte order

  bool Holds(const struct stat& now) const {
    return settled && now.st_dev == device && now.st_ino == inode &&
           SameTime(now.st_mtim, modified) && SameTime(now.st_ctim, changed);
  }
};

namespace {

// Reads folder, whose state is info. nullptr when it cannot be read.
std::shared_ptr<FolderNames> ReadFolder(const std::string& folder, const struct stat& info) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return nullptr;
  auto names = std::make_shared<FolderNames>();
  while (struct dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    auto [place, added] = names->byUpperName.emplace(UpperName(name), name);
    if (!added && name < place->second) place->second = name;
  }
  closedir(dir);
  timespec readAt = {};
  clock_gettime(CLOCK_REALTIME, &readAt);
  names->device = info.st_dev;
  names->inode = info.st_ino;
  names->modified = info.st_mtim;
  names->changed = info.st_ctim;
  names->settled = readAt.tv_sec - info.st_mtim.tv_sec > UnsureSeconds &&
                   readAt.tv_sec - info.st_ctim.tv_sec > UnsureSeconds;
  return names;
}

// Folders read well after their last change, kept for later lookups. Lookups come from
// one thread.
std::map<std::string, std::shared_ptr<const FolderNames>>& SettledFolders() {
  static std::map<std::string, std::shared_ptr<const FolderNames>> folders;
  return folders;
}

std::shared_ptr<const FolderNames> Names(const std::string& folder) {
  struct stat info;
  if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return nullptr;
  auto& settled = SettledFolders();
  auto known = settled.find(folder);
  if (known != settled.end() && known->second->Holds(info)) return known->second;
  std::shared_ptr<FolderNames> names = ReadFolder(folder, info);
  if (names && names->settled) {
    if (settled.size() >= MostFolders) settled.clear();
    settled[folder] = names;
  } else if (known != settled.end()) {
    settled.erase(known);
  }
  return names;
}

}  // namespace

FolderLookup::FolderLookup() = default;
FolderLookup::~FolderLookup() = default;

std::string FolderLookup::FindIgnoringCase(const std::string& folder, const std::string& name) {
  auto known = read_.find(folder);
  if (known == read_.end()) known = read_.emplace(folder, Names(folder)).first;
  const FolderNames* names = known->second.get();
  if (!names) return "";
  auto found = names->byUpperName.find(UpperName(name));
  return found == names->byUpperName.end() ? "" : found->second;
}

}  // namespace dos
