#include "platform/dos/file_search.h"

#include <dirent.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <new>

#include "platform/dos/ascii_case.h"
#include "platform/dos/code_page.h"
#include "platform/dos/dos_name.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/host_path.h"

namespace dos {

namespace {

struct Entry {
  std::string name;  // in the code page, as the DOS side sees it
  std::string host;  // as it stands on disk
  unsigned char attribute = 0;
  bool program = false;    // a regular file with an execute bit and no dot: also *.EXE
  bool described = false;  // attribute and program are known
};

// The attributes of host, or false when it cannot be looked at (a broken link).
bool Describe(const std::string& host, Entry* entry) {
  struct stat info;
  if (stat(host.c_str(), &info) != 0) return false;
  entry->attribute = S_ISDIR(info.st_mode) ? AttrDirectory : 0;
  if (!(info.st_mode & S_IWUSR)) entry->attribute |= AttrReadOnly;
  entry->program = S_ISREG(info.st_mode) && (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) &&
                   entry->host.find('.') == std::string::npos;
  entry->described = true;
  return true;
}

// The names in folder that a search can find: "." and ".." first unless it is a drive's
// root, then every name not hidden, in byte order of their forms in the code page. A name
// the code page cannot hold is left out (and reported once). Only "." and ".." are
// described: the others are looked at once their names match, so a search that matches
// few names of a large folder makes few stats.
std::vector<Entry> ListFolder(const std::string& folder, bool isRoot) {
  std::vector<Entry> entries;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return entries;
  std::string prefix = folder == "/" ? "/" : folder + "/";
  while (struct dirent* found = readdir(dir)) {
    if (found->d_name[0] == '.') continue;
    Entry entry;
    std::string err;
    entry.host = found->d_name;
    if (HostToDos(entry.host, &entry.name, &err)) {
      entries.push_back(entry);
    } else {
      ReportNameWithoutDosForm(prefix + entry.host);
    }
  }
  closedir(dir);
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.name < b.name; });
  if (!isRoot) {
    // As on a FAT disk, "." and ".." are plain folders (0x10), whatever the folder's
    // own bits: the file picker lists only such entries, and must offer the way up.
    Entry self{".", ".", AttrDirectory, false, true},
        parent{"..", "..", AttrDirectory, false, true};
    entries.insert(entries.begin(), {self, parent});
  }
  return entries;
}

// Whether a wildcard search for pattern may find name: by the name itself, or only as
// NAME.EXE (*onlyAsProgram), which holds when it turns out to be a program.
bool MayMatch(const std::string& pattern, const std::string& name, bool* onlyAsProgram) {
  if (!Fits83(name)) return false;
  *onlyAsProgram = !MatchesWildcard(pattern, name);
  return !*onlyAsProgram ||
         (name.find('.') == std::string::npos && MatchesWildcard(pattern, name + ".EXE"));
}

void Keep(const Entry& entry, int attributeMask, FindRecord* record) {
  if ((entry.attribute & AttrDirectory) && !(attributeMask & AttrDirectory)) return;
  record->pendingNames.push_back(entry.name);
  record->pendingAttributes.push_back(entry.attribute);
}

// Where the last component of pattern begins: after its last separator (never a trail
// byte) or its drive.
size_t NameStart(const std::string& pattern) {
  size_t start = pattern.size() >= 2 && pattern[1] == ':' ? 2 : 0;
  for (size_t i = start; i < pattern.size(); i += CharLength(pattern, i)) {
    if (pattern[i] == '\\' || pattern[i] == '/') start = i + 1;
  }
  return start;
}

// An exact name other than "." and "..", in folder: one lstat when the name exists as
// written, at most one read of the folder otherwise, so a file in a large folder is
// found as fast as in a small one. Any name is found, hidden ones too.
void SearchExactName(const ResolvedPath& folder, const std::string& name, int attributeMask,
                     FindRecord* record) {
  Entry entry;
  std::string host, err;
  if (!DosToHost(name, &host, &err)) return;  // no host file can carry the name
  entry.host = FindOnDisk(folder.host, host);
  if (entry.host.empty()) return;
  std::string path = (folder.host == "/" ? "" : folder.host) + "/" + entry.host;
  if (!HostToDos(entry.host, &entry.name, &err)) return ReportNameWithoutDosForm(path);
  if (!Describe(path, &entry)) return;
  if (entry.name[0] == '.') entry.attribute |= AttrHidden;
  Keep(entry, attributeMask, record);
}

int Search(const std::string& pattern, int attributeMask, FindRecord* record) {
  size_t start = NameStart(pattern);
  std::string folderPart = pattern.substr(0, start);
  std::string name = pattern.substr(start);
  ResolvedPath folder;
  if (name.empty() || !ResolvePath(folderPart.empty() ? "." : folderPart.c_str(), &folder)) {
    return 0;
  }
  bool wildcard = HasWildcard(name);
  if (!wildcard && name != "." && name != "..") {
    SearchExactName(folder, name, attributeMask, record);
    return FindNext(record);
  }
  std::vector<Entry> entries = ListFolder(folder.host, folder.folder == "\\");
  std::string prefix = folder.host == "/" ? "/" : folder.host + "/";
  for (Entry& entry : entries) {
    bool onlyAsProgram = false;
    if (wildcard ? !MayMatch(name, entry.name, &onlyAsProgram) : entry.name != name) continue;
    if (!entry.described && !Describe(prefix + entry.host, &entry)) continue;
    if (!onlyAsProgram || entry.program) Keep(entry, attributeMask, record);
  }
  return FindNext(record);
}

}  // namespace

int FindFirst(const char* pattern, int attributeMask, FindRecord* record) {
  if (!record) return 0;
  record->pendingNames.clear();
  record->pendingAttributes.clear();
  record->next = 0;
  if (!pattern) return 0;
  try {
    return Search(pattern, attributeMask, record);
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

int FindNext(FindRecord* record) {
  if (!record || record->next >= record->pendingNames.size() ||
      record->pendingAttributes.size() != record->pendingNames.size()) {
    return 0;
  }
  const std::string& name = record->pendingNames[record->next];
  size_t length = std::min(name.size(), sizeof record->name - 1);
  memcpy(record->name, name.data(), length);
  record->name[length] = '\0';
  record->attribute = record->pendingAttributes[record->next];
  ++record->next;
  return 1;
}

int FileExists(const char* path) {
  FindRecord record;
  return FindFirst(path, 0, &record);
}

int FolderExists(const char* path) {
  ResolvedPath place;
  if (path == nullptr || !ResolvePath(path, &place)) return 0;
  struct stat info;
  return stat(place.host.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? 1 : 0;
}

}  // namespace dos
