#include "platform/dos/dos_path.h"

#include <algorithm>
#include <new>
#include <vector>

#include "platform/dos/code_page.h"
#include "platform/dos/drives.h"
#include "platform/dos/host_path.h"

namespace dos {

namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

void AllRoots(std::string roots[DriveCount]) {
  for (int d = 0; d < DriveCount; ++d) roots[d] = DriveRoot(d);
}

// The host names of a DOS path's components, each converted from the code page; false
// when one has no form in the locale's encoding (a lone lead byte, a character the
// locale lacks), since no host file can carry that name.
bool HostNames(std::string_view text, std::vector<std::string>* names) {
  for (const std::string& part : DosComponents(text)) {
    std::string host, err;
    if (!DosToHost(part, &host, &err)) return false;
    names->push_back(host);
  }
  return true;
}

// The host names of drive's current folder below its root, as they stand on disk.
std::vector<std::string> CurrentNames(int drive) {
  std::string folder = DriveFolder(drive);
  std::vector<std::string> names;
  if (folder.empty() || folder[0] != '/') {
    HostNames(folder, &names);  // made from host names: each has its form
    return names;
  }
  // A Linux path (a name holds a backslash or has no form in the code page): only "/"
  // separates its names.
  std::string root = DriveRoot(drive);
  std::string rest = root == "/" ? folder : folder.substr(root.size());
  for (size_t i = 1; i <= rest.size();) {
    size_t end = std::min(rest.find('/', i), rest.size());
    if (end > i) names.push_back(rest.substr(i, end - i));
    i = end + 1;
  }
  return names;
}

// Walks the host names from the drive root, each looked up on disk as FAT would; a name
// that is not found is kept as written.
void Walk(int drive, const std::vector<std::string>& parts, ResolvedPath* out) {
  std::string root = DriveRoot(drive);
  std::string base = root == "/" ? "" : root;
  std::vector<std::string> names;
  std::string rest;  // "" for the root, else /WORK/SUB, as on disk
  for (const std::string& part : parts) {
    if (part == ".") continue;
    if (part == "..") {
      if (!names.empty()) {
        // Cuts the last name and its slash: "/WORK/SUB" shrinks from 9 to 5 characters, "/WORK".
        // rest and names must change together, or this length is wrong.
        rest.resize(rest.size() - names.back().size() - 1);
        names.pop_back();
      }
      continue;
    }
    // base is empty for the root "/", to keep "//" out of the joined path, so the first lookup
    // there has to name "/" itself.
    std::string found = FindOnDisk(base.empty() && rest.empty() ? "/" : base + rest, part);
    names.push_back(found.empty() ? part : found);
    rest += "/" + names.back();
  }
  out->drive = drive;
  out->folder = FolderFormOf(root, rest);
  out->host = NormalHostPath(root + rest);
}

int ResolveLinuxPath(const char* path, ResolvedPath* out) {
  std::string host = NormalHostPath(path);
  std::string roots[DriveCount];
  AllRoots(roots);
  std::string rest;
  int drive = LongestPrefixDrive(roots, host, &rest);
  if (drive < 0) return 0;
  out->drive = drive;
  out->host = host;
  out->folder = FolderFormOf(roots[drive], rest);
  return 1;
}

int ResolveDosPath(const char* path, ResolvedPath* out) {
  int drive = CurrentDrive();
  const char* rest = path;
  if (path[0] != '\0' && path[1] == ':') {
    drive = DriveOfLetter(path[0]);
    if (drive < 0) return 0;
    rest = path + 2;
  }
  if (!DriveExists(drive)) return 0;
  std::vector<std::string> parts;
  if (!IsSeparator(rest[0])) parts = CurrentNames(drive);
  if (!HostNames(rest, &parts)) return 0;
  Walk(drive, parts, out);
  return 1;
}

}  // namespace

int ResolvePath(const char* path, ResolvedPath* out) {
  if (!path || !out || path[0] == '\0') return 0;
  try {
    // Filled locally and copied on success, so a failure, even running out of memory halfway,
    // leaves *out as it was.
    ResolvedPath place;
    int ok = path[0] == '/' ? ResolveLinuxPath(path, &place) : ResolveDosPath(path, &place);
    if (ok) *out = place;
    return ok;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

std::string HostPathOf(const char* path) {
  ResolvedPath place;
  return ResolvePath(path, &place) ? place.host : std::string();
}

std::string DosPathOf(const char* hostPath) {
  ResolvedPath place;
  if (!hostPath || hostPath[0] != '/' || !ResolvePath(hostPath, &place)) return "";
  if (place.folder[0] == '/') return place.folder;  // no faithful MS-DOS form
  return std::string(1, DriveLetter(place.drive)) + ":" + place.folder;
}

int IsDosPath(const char* word) {
  if (!word || word[0] == '\0') return 0;
  if (DriveOfLetter(word[0]) >= 0 && word[1] == ':') return 1;
  std::string_view text = word;
  for (size_t i = 0; i < text.size(); i += CharLength(text, i)) {
    if (text[i] == '\\') return 1;  // a separator: a trail byte is stepped over
  }
  return 0;
}

}  // namespace dos
