// Fuzz target: DOS path resolution, change folder, select drive and find first / next
// on a sandbox of drives with case twins, a read-only file, long and hidden names, a
// link inside a drive, one leading out of it and a broken one. After every step:
// - a resolved path lies below its drive's root, lexically, and on disk unless a link
//   on the drive leads out; resolving its DOS form again gives the same place;
// - a folder change that succeeds makes that folder the drive's current one (and the
//   host working folder, when the drive is current); one that fails changes nothing;
// - the host working folder is always the current drive's current folder;
// - a search yields exactly the entries a plain listing of the folder gives: "." and
//   ".." first below a root, then the names in byte order, 8.3 names only for a
//   wildcard, folders only when asked for, never a broken entry, a hidden one only by
//   its exact name.
#include <dirent.h>
#include <limits.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/dos/code_page.h"
#include "platform/dos/dos_name.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/drives.h"
#include "platform/dos/file_search.h"

namespace {

fuzz::Sandbox* sandbox;

const char Letters[] = "ABCZ";

std::string RealPath(const std::string& path) {
  char real[PATH_MAX];
  return realpath(path.c_str(), real) ? real : "";
}

bool Below(const std::string& path, const std::string& root) {
  return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                          path[root.size()] == '/');
}

// The host path of folder ("\" or "\A\B", code page text) below root, each name in the
// locale's encoding; a folder given as its Linux path (a name holds a backslash or has no
// form in the code page, so no MS-DOS form names it) is that path.
std::string HostBelow(const std::string& root, const std::string& folder) {
  if (!folder.empty() && folder[0] == '/') return folder;
  std::string host = root, name, converted, err;
  for (size_t i = 0; i <= folder.size(); i += i < folder.size() ? dos::CharLength(folder, i) : 1) {
    if (i < folder.size() && folder[i] != '\\') {
      name.append(folder, i, dos::CharLength(folder, i));
    } else if (!name.empty()) {
      host += "/" + (dos::DosToHost(name, &converted, &err) ? converted : name);
      name.clear();
    }
  }
  return host;
}

// The form of a drive's folder that a program gives back: "A:\WORK", or the Linux path.
std::string FormOf(int drive, const std::string& folder) {
  if (!folder.empty() && folder[0] == '/') return folder;
  return std::string(1, static_cast<char>('A' + drive)) + ":" + folder;
}

// 1 when some folder on the way from root to host is a link that leads off the drive.
bool PassesLinkOut(const std::string& root, const std::string& host) {
  std::string realRoot = RealPath(root);
  for (size_t i = root.size() + 1; i <= host.size(); ++i) {
    if (i < host.size() && host[i] != '/') continue;
    std::string prefix = host.substr(0, i);
    struct stat info;
    if (lstat(prefix.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
      std::string target = RealPath(prefix);
      if (!target.empty() && !Below(target, realRoot)) return true;
    }
  }
  return false;
}

// The deepest folder of host that exists, as the disk has it.
std::string ExistingPart(std::string host) {
  for (;;) {
    std::string real = RealPath(host);
    if (!real.empty() || host.size() <= 1) return real;
    host = host.substr(0, host.rfind('/'));
  }
}

void CheckResolve(const std::string& path) {
  dos::ResolvedPath place;
  int ok = dos::ResolvePath(path.c_str(), &place);
  if (path.empty() && ok) fuzz::Fail("an empty path resolved");
  if (!ok) return;
  if (!dos::DriveExists(place.drive))
    fuzz::Fail("\"%s\" resolved onto an absent drive", path.c_str());
  std::string root = dos::DriveRoot(place.drive);
  const char* p = path.c_str();
  bool linuxForm = !place.folder.empty() && place.folder[0] == '/';
  std::string dosRest, err;
  bool noDosForm = place.host.find('\\', root.size()) != std::string::npos ||
                   !dos::HostToDos(place.host.substr(root.size()), &dosRest, &err);
  if (place.folder.empty() || (place.folder[0] != '\\' && !linuxForm) || linuxForm != noDosForm)
    fuzz::Fail("\"%s\" gave folder \"%s\"", p, place.folder.c_str());
  if (place.host != HostBelow(root, place.folder) || !Below(place.host, root)) {
    fuzz::Fail("\"%s\" gave host \"%s\" and folder \"%s\" on root %s", p, place.host.c_str(),
               place.folder.c_str(), root.c_str());
  }
  std::string onDisk = ExistingPart(place.host);
  if (!Below(onDisk, RealPath(root)) && !PassesLinkOut(root, place.host)) {
    fuzz::Fail("\"%s\" (host %s) leads to %s, off drive %c:", p, place.host.c_str(), onDisk.c_str(),
               'A' + place.drive);
  }
  // A Linux path is taken as written; its DOS form finds names without regard to case,
  // so it names the same place when the path exists as written.
  struct stat info;
  if (path[0] == '/' && lstat(place.host.c_str(), &info) != 0) return;
  std::string dosForm = FormOf(place.drive, place.folder);
  dos::ResolvedPath again;
  if (!dos::ResolvePath(dosForm.c_str(), &again) || again.host != place.host ||
      again.folder != place.folder || again.drive != place.drive) {
    fuzz::Fail("\"%s\" is %s (%s), but its DOS form %s is %s", p, place.host.c_str(),
               place.folder.c_str(), dosForm.c_str(), again.host.c_str());
  }
}

// A Linux path resolves as written, and DosPathOf names the same place.
void CheckLinuxPath(const std::string& path) {
  CheckResolve(path);
  dos::ResolvedPath place;
  if (!dos::ResolvePath(path.c_str(), &place)) return;
  std::string dosPath = dos::DosPathOf(path.c_str());
  dos::ResolvedPath again;
  struct stat info;
  if (lstat(place.host.c_str(), &info) == 0 &&
      (!dos::ResolvePath(dosPath.c_str(), &again) || again.host != place.host))
    fuzz::Fail("%s has the DOS path %s, which is %s", path.c_str(), dosPath.c_str(),
               again.host.c_str());
}

struct DriveState {
  int current;
  std::string folders[dos::DriveCount];
  std::string cwd;
};

DriveState State() {
  DriveState state;
  state.current = dos::CurrentDrive();
  for (int d = 0; d < dos::DriveCount; ++d) state.folders[d] = dos::DriveFolder(d);
  char cwd[PATH_MAX];
  state.cwd = getcwd(cwd, sizeof cwd) ? cwd : "";
  return state;
}

bool SameState(const DriveState& a, const DriveState& b) {
  if (a.current != b.current || a.cwd != b.cwd) return false;
  for (int d = 0; d < dos::DriveCount; ++d) {
    if (a.folders[d] != b.folders[d]) return false;
  }
  return true;
}

// The host working folder is the current drive's current folder, and every drive's
// folder lies on it and reads back as a DOS path.
void CheckDriveState() {
  DriveState state = State();
  std::string root = dos::DriveRoot(state.current);
  std::string host = HostBelow(root, state.folders[state.current]);
  if (RealPath(state.cwd) != RealPath(host))
    fuzz::Fail("working folder %s, but the current folder is %s", state.cwd.c_str(), host.c_str());
  char current[PATH_MAX + 4];
  std::string expected = FormOf(state.current, state.folders[state.current]);
  if (!dos::GetCurrentFolder(current, sizeof current) || expected != current)
    fuzz::Fail("GetCurrentFolder gives \"%s\", expected \"%s\"", current, expected.c_str());
  for (const char* letter = Letters; *letter; ++letter) {
    int d = *letter - 'A';
    std::string path = FormOf(d, state.folders[d]);
    CheckResolve(path);
    struct stat info;
    if (stat(HostBelow(dos::DriveRoot(d), state.folders[d]).c_str(), &info) != 0 ||
        !S_ISDIR(info.st_mode))
      fuzz::Fail("the current folder %s is no folder", path.c_str());
  }
}

void CheckChangeFolder(const std::string& path) {
  DriveState before = State();
  dos::ResolvedPath place;
  struct stat info;
  bool possible = dos::ResolvePath(path.c_str(), &place) && stat(place.host.c_str(), &info) == 0 &&
                  S_ISDIR(info.st_mode);
  int ok = dos::ChangeFolder(path.c_str());
  if (!ok) {
    if (!SameState(before, State()))
      fuzz::Fail("a failed CD \"%s\" changed the state", path.c_str());
    // A folder the process may not enter cannot become current; anything else must.
    if (possible && access(place.host.c_str(), X_OK) == 0)
      fuzz::Fail("CD \"%s\" failed on the folder %s", path.c_str(), place.host.c_str());
    return;
  }
  if (!possible) fuzz::Fail("CD \"%s\" succeeded on no folder", path.c_str());
  if (dos::DriveFolder(place.drive) != place.folder)
    fuzz::Fail("CD \"%s\": the drive's folder is %s", path.c_str(),
               dos::DriveFolder(place.drive).c_str());
  bool becomesCurrent = path[0] == '/' || place.drive == before.current;
  if (dos::CurrentDrive() != (becomesCurrent ? place.drive : before.current))
    fuzz::Fail("CD \"%s\" left drive %d current", path.c_str(), dos::CurrentDrive());
}

void CheckSelectDrive(int drive) {
  DriveState before = State();
  dos::SelectDrive(drive);
  if (!dos::DriveExists(drive)) {
    if (!SameState(before, State())) fuzz::Fail("selecting absent drive %d changed things", drive);
  } else if (dos::CurrentDrive() != drive) {
    fuzz::Fail("drive %d was not selected", drive);
  }
}

struct Found {
  std::string name;
  unsigned char attribute;
  bool program;
  bool operator==(const Found& o) const { return name == o.name && attribute == o.attribute; }
};

// What a search for pattern must give, from a plain listing of its folder: the names in
// code page 932 (a name it cannot hold is never found), the folder part ending at the
// last separator that is no trail byte.
std::vector<Found> ModelSearch(const std::string& pattern, int mask) {
  std::vector<Found> out;
  size_t start = pattern.size() >= 2 && pattern[1] == ':' ? 2 : 0;
  for (size_t i = start; i < pattern.size(); i += dos::CharLength(pattern, i))
    if (pattern[i] == '\\' || pattern[i] == '/') start = i + 1;
  std::string folderPart = pattern.substr(0, start), name = pattern.substr(start);
  dos::ResolvedPath folder;
  if (name.empty() || !dos::ResolvePath(folderPart.empty() ? "." : folderPart.c_str(), &folder))
    return out;
  std::vector<Found> entries;
  DIR* dir = opendir(folder.host.c_str());
  if (!dir) return out;  // a folder that is missing or cannot be read holds nothing
  {
    while (struct dirent* e = readdir(dir)) {
      std::string entry = e->d_name, dosName, err;
      struct stat info;
      if (entry[0] == '.' || stat((folder.host + "/" + entry).c_str(), &info) != 0) continue;
      if (!dos::HostToDos(entry, &dosName, &err)) continue;
      unsigned char attribute =
          (S_ISDIR(info.st_mode) ? 0x10 : 0) | (info.st_mode & S_IWUSR ? 0 : 1);
      bool program =
          S_ISREG(info.st_mode) && (info.st_mode & 0111) && entry.find('.') == std::string::npos;
      entries.push_back({dosName, attribute, program});
    }
    closedir(dir);
  }
  std::sort(entries.begin(), entries.end(),
            [](const Found& a, const Found& b) { return a.name < b.name; });
  if (folder.folder != "\\")
    entries.insert(entries.begin(), {{".", 0x10, false}, {"..", 0x10, false}});
  auto allowed = [&](const Found& f) { return !(f.attribute & 0x10) || (mask & 0x10); };
  if (dos::HasWildcard(name)) {
    for (const Found& f : entries) {
      bool matches =
          dos::Fits83(f.name) && (dos::MatchesWildcard(name, f.name) ||
                                  (f.program && dos::MatchesWildcard(name, f.name + ".EXE")));
      if (matches && allowed(f)) out.push_back(f);
    }
    return out;
  }
  const Found* hit = nullptr;
  if (name != "." && name != "..") {
    // Any name, hidden ones too: the name as written, else the first twin in byte order.
    static Found exact;
    std::string hostName, dosName, err;
    if (!dos::DosToHost(name, &hostName, &err)) return out;
    std::vector<std::string> names;
    if (DIR* all = opendir(folder.host.c_str())) {
      while (struct dirent* e = readdir(all)) names.push_back(e->d_name);
      closedir(all);
    }
    std::sort(names.begin(), names.end());
    struct stat info;
    std::string onDisk;
    if (lstat((folder.host + "/" + hostName).c_str(), &info) == 0) onDisk = hostName;
    for (const std::string& n : names) {
      if (onDisk.empty() && n.size() == hostName.size() &&
          strcasecmp(n.c_str(), hostName.c_str()) == 0)
        onDisk = n;
    }
    if (onDisk.empty() || stat((folder.host + "/" + onDisk).c_str(), &info) != 0) return out;
    if (!dos::HostToDos(onDisk, &dosName, &err)) return out;
    exact = {
        dosName,
        static_cast<unsigned char>((S_ISDIR(info.st_mode) ? 0x10 : 0) |
                                   (info.st_mode & S_IWUSR ? 0 : 1) | (onDisk[0] == '.' ? 2 : 0)),
        false};
    hit = &exact;
  }
  for (const Found& f : entries)
    if (!hit && f.name == name) hit = &f;
  if (hit && allowed(*hit)) out.push_back(*hit);
  return out;
}

void CheckSearch(const std::string& pattern, int mask) {
  std::vector<Found> found;
  dos::FindRecord record;
  for (int ok = dos::FindFirst(pattern.c_str(), mask, &record); ok; ok = dos::FindNext(&record)) {
    if (!memchr(record.name, '\0', sizeof record.name)) fuzz::Fail("a found name has no NUL");
    found.push_back({record.name, record.attribute, false});
    if (found.size() > 1000) fuzz::Fail("search \"%s\" never ends", pattern.c_str());
  }
  if (dos::FindNext(&record)) fuzz::Fail("FindNext went on after the end");
  std::vector<Found> expected = ModelSearch(pattern, mask);
  if (found != expected) {
    std::string got, want;
    for (const Found& f : found) got += f.name + " ";
    for (const Found& f : expected) want += f.name + " ";
    fuzz::Fail("search \"%s\" mask %d found [%s], expected [%s]", fuzz::Printable(pattern).c_str(),
               mask, fuzz::Printable(got).c_str(), fuzz::Printable(want).c_str());
  }
  if (mask == 0 && dos::FileExists(pattern.c_str()) != (found.empty() ? 0 : 1))
    fuzz::Fail("FileExists \"%s\" disagrees with the search", pattern.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  sandbox = new fuzz::Sandbox("ABCZ", {
                                          {"A:\\WORK\\MAIN.C", "main", 0},
                                          {"A:\\work\\lower.c", "", 0},
                                          {"A:\\Work\\SUB\\X.TXT", "", 0},
                                          {"A:\\README.TXT", "", 0},
                                          {"A:\\readme.txt", "", 0},
                                          {"A:\\TOOL", "", 0755},
                                          {"A:\\LONGFILENAME.TEXT", "", 0},
                                          {"A:\\.HIDDEN", "", 0},
                                          {"A:\\RO.TXT", "", 0444},
                                          {"A:\\a b.txt", "", 0},
                                          {"A:\\SUB.DIR\\", "", 0},
                                          {"A:\\LOCKED\\INSIDE.TXT", "", 0},
                                          {"B:\\DEEP\\ER\\EST\\F.C", "", 0},
                                          {"Z:\\Z.TXT", "", 0},
                                      });
  return 0;
}

// The input: steps, each a byte that picks the operation and a text up to a line feed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return -1;
  sandbox->Reset();
  std::string a = sandbox->Root('A');
  fuzz::LinkHost(a + "/WORK", a + "/IN");
  fuzz::LinkHost(sandbox->Outside(), a + "/OUT");
  fuzz::LinkHost(a + "/GONE", a + "/BROKEN");
  chmod((a + "/LOCKED").c_str(), 0);  // the owner may not enter it (root still may)
  std::string input(reinterpret_cast<const char*>(data), size);
  size_t pos = 0;
  for (int step = 0; step < 16 && pos < input.size(); ++step) {
    unsigned char op = static_cast<unsigned char>(input[pos++]);
    size_t end = input.find('\n', pos);
    if (end == std::string::npos) end = input.size();
    std::string text = input.substr(pos, end - pos);
    text.resize(strnlen(text.c_str(), text.size()));
    pos = end + 1;
    switch (op % 7) {
      case 0:
        CheckResolve(text);
        break;
      case 1:
        CheckChangeFolder(text);
        break;
      case 2:
        CheckSelectDrive(text.empty() ? op / 5 - 1 : (text[0] | 0x20) - 'a');
        break;
      case 3:
        CheckSearch(text, op & 0x10);
        break;
      case 4:
        CheckResolve(dos::HostPathOf(text.c_str()));
        break;
      case 5:  // a Linux path into the drives, whose temporary folders are no guess
        CheckLinuxPath(sandbox->Root(Letters[(op / 7) % 4]) + "/" + text);
        break;
      case 6:
        CheckChangeFolder(sandbox->Root(Letters[(op / 7) % 4]) + "/" + text);
        break;
    }
    CheckDriveState();
  }
  chmod((a + "/LOCKED").c_str(), 0755);
  return 0;
}
