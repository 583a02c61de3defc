#include "platform/dos/drives.h"

#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "platform/dos/ascii_case.h"
#include "platform/dos/code_page.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/drive_settings.h"
#include "platform/dos/host_path.h"
#include "platform/dos/last_error.h"

namespace dos {

namespace {

// The drive table: one host folder and one current folder a drive.
struct DriveTable {
  bool initialised = false;
  std::string root[DriveCount];     // "" for an absent drive
  std::string folder[DriveCount];   // "\" or "\WORK\SUB", names as on disk
  std::string ignored[DriveCount];  // the report of the drive's entry that was ignored
  int current = DriveCount - 1;     // Z:
};

DriveTable table;

constexpr int LastDrive = DriveCount - 1;  // Z:, the host root unless DOS_DRIVES maps it

void EnsureDrives() {
  if (!table.initialised) InitDrives();
}

// The working folder as the shell knows it ($PWD, keeping symbolic links) when that is
// the same folder as getcwd's, else getcwd's; "/" when neither is known.
std::string StartFolder() {
  char buffer[PATH_MAX];
  std::string cwd = getcwd(buffer, sizeof buffer) ? buffer : "/";
  const char* pwd = getenv("PWD");
  struct stat a, b;
  if (pwd && pwd[0] == '/' && stat(pwd, &a) == 0 && stat(cwd.c_str(), &b) == 0 &&
      a.st_dev == b.st_dev && a.st_ino == b.st_ino) {
    return NormalHostPath(pwd);
  }
  return NormalHostPath(cwd);
}

// An entry of a ";"-separated "X=value" list: calls take(drive, value) for each one
// with a good letter and a value.
template <typename Take>
void ForEachEntry(const char* list, Take take) {
  if (!list) return;
  std::string text = list;
  size_t i = 0;
  while (i <= text.size()) {
    size_t end = text.find(';', i);
    if (end == std::string::npos) end = text.size();
    std::string entry = text.substr(i, end - i);
    int drive = entry.size() >= 3 && entry[1] == '=' ? DriveOfLetter(entry[0]) : -1;
    if (drive >= 0) take(drive, entry.substr(2));
    i = end + 1;
  }
}

bool Fault(const std::string& text, std::string* err) {
  *err = text;
  return false;
}

// Reads an entry of DOS_DRIVES: drive and root (a folder that exists, in normal form).
// A relative folder is taken from start. Returns false and sets *err when it maps none.
bool ReadDriveEntry(const std::string& entry, const std::string& start, int* drive,
                    std::string* root, std::string* err) {
  *drive = entry.size() >= 2 && entry[1] == '=' ? DriveOfLetter(entry[0]) : -1;
  if (*drive < 0) return Fault("Not of the form X=folder", err);
  if (entry.size() == 2) return Fault("No folder after the = sign", err);
  std::string folder = entry.substr(2);
  *root = NormalHostPath(folder[0] == '/' ? folder : start + "/" + folder);
  struct stat info;
  if (stat(root->c_str(), &info) != 0 && folder[0] == '~')  // only a shell expands ~
    return Fault("~ is not expanded: give the whole folder, such as /home/me/dos", err);
  if (stat(root->c_str(), &info) != 0) return Fault(ErrorText(errno), err);
  if (!S_ISDIR(info.st_mode)) return Fault(ErrorText(ENOTDIR), err);
  return true;
}

// Says on standard error, in one line, that entry of source was ignored and why; returns
// that line without the program's name.
std::string ReportBadEntry(const char* source, const std::string& entry, const std::string& fault) {
  std::string shown = entry;
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < ' ' || c == 0x7F) c = '?';  // the report is one line
  }
  std::string report = std::string(source) + " entry \"" + shown + "\" ignored: " + fault;
  fprintf(stderr, "%s: %s\n", program_invocation_short_name, report.c_str());
  return report;
}

// The entries of DOS_DRIVES when it is set, else those of VORLAN.INI's [DRIVES] section
// (a program started from the desktop has no such variable); *source names where they
// come from. Empty entries ("A=/x;" ends in one) are not mistakes and are left out.
std::vector<std::string> DriveEntries(const char** source) {
  const char* list = getenv("DOS_DRIVES");
  if (!list) {
    *source = DriveSettingsName;
    std::string err;
    std::vector<std::string> entries = DriveSettings(&err);
    if (!err.empty())  // a file that is there but cannot be read is no empty one: said
      fprintf(stderr, "%s: VORLAN.INI cannot be read, its drives are not used: %s\n",
              program_invocation_short_name, err.c_str());
    return entries;
  }
  *source = "DOS_DRIVES";
  std::vector<std::string> entries;
  std::string text = list;
  for (size_t i = 0; i < text.size();) {
    size_t end = std::min(text.find(';', i), text.size());
    if (end > i) entries.push_back(text.substr(i, end - i));
    i = end + 1;
  }
  return entries;
}

// true for the "CodePage=" entry that VORLAN.INI's [DRIVES] may hold beside the drives.
bool IsCodePageEntry(const std::string& entry) {
  return StartsIgnoringCase(entry, "CodePage=");
}

// Maps the drives of DOS_DRIVES or VORLAN.INI; an entry that maps none is reported and
// ignored.
void ReadDriveTable(const std::string& start) {
  const char* source = "";
  for (const std::string& entry : DriveEntries(&source)) {
    if (IsCodePageEntry(entry)) continue;  // read by InitCodePage
    int drive = -1;
    std::string root, err;
    if (!ReadDriveEntry(entry, start, &drive, &root, &err)) {
      std::string report = ReportBadEntry(source, entry, err);
      if (drive >= 0) table.ignored[drive] = report;
    } else {
      table.root[drive] = root;
    }
  }
  if (table.root[LastDrive].empty()) table.root[LastDrive] = "/";
}

// Takes the inherited current folders of the drives other than the current one; a
// folder that no longer exists leaves the drive at its root.
void ReadInheritedFolders() {
  ForEachEntry(getenv("DOS_FOLDERS"), [](int drive, const std::string& folder) {
    if (drive == table.current || table.root[drive].empty()) return;
    ResolvedPath place;
    // A folder with no faithful MS-DOS form comes as its Linux path.
    std::string path =
        folder[0] == '/' ? folder : std::string(1, DriveLetter(drive)) + ":" + folder;
    if ((folder[0] != '\\' && folder[0] != '/') || !ResolvePath(path.c_str(), &place)) return;
    if (place.drive != drive) return;
    struct stat info;
    if (stat(place.host.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
      table.folder[drive] = place.folder;
    }
  });
}

// Writes the table back into DOS_DRIVES and DOS_FOLDERS, for started programs.
void ExportDrives() {
  std::string drives, folders;
  for (int d = 0; d < DriveCount; ++d) {
    if (table.root[d].empty()) continue;
    std::string letter(1, DriveLetter(d));
    drives += (drives.empty() ? "" : ";") + letter + "=" + table.root[d];
    folders += (folders.empty() ? "" : ";") + letter + "=" + table.folder[d];
  }
  setenv("DOS_DRIVES", drives.c_str(), 1);
  setenv("DOS_FOLDERS", folders.c_str(), 1);
}

// Makes the host working folder that of drive's current folder. Returns 1 on success.
int EnterHostFolder(int drive, const std::string& folder) {
  std::string host = HostPathBelow(table.root[drive], folder);
  if (chdir(host.c_str()) != 0) return 0;
  setenv("PWD", host.c_str(), 1);
  return 1;
}

}  // namespace

int DriveOfLetter(char letter) {
  if (letter >= 'a' && letter <= 'z') return letter - 'a';
  if (letter >= 'A' && letter <= 'Z') return letter - 'A';
  return -1;
}

char DriveLetter(int drive) {
  return static_cast<char>('A' + drive);
}

void InitDrives() {
  table = DriveTable();
  table.initialised = true;
  std::string fault;
  if (!InitCodePage(&fault))
    fprintf(stderr, "%s: %s\n", program_invocation_short_name, fault.c_str());
  std::string start = StartFolder();
  ReadDriveTable(start);
  for (int d = 0; d < DriveCount; ++d) {
    if (!table.root[d].empty()) table.folder[d] = "\\";
  }
  std::string rest;
  int drive = LongestPrefixDrive(table.root, start, &rest);
  if (drive >= 0) {
    table.current = drive;
    table.folder[drive] = FolderFormOf(table.root[drive], rest);
  } else {
    // No drive holds the working folder (DOS_DRIVES moved Z:): start at the root of the
    // first drive, so that the working folder is a drive's folder again.
    drive = 0;
    while (table.root[drive].empty()) ++drive;  // Z: at least is always mapped
    table.current = drive;
    EnterHostFolder(drive, "\\");
  }
  ReadInheritedFolders();
  ExportDrives();
}

int DriveExists(int drive) {
  EnsureDrives();
  return drive >= 0 && drive < DriveCount && !table.root[drive].empty() ? 1 : 0;
}

std::string IgnoredDriveEntry(int drive) {
  EnsureDrives();
  return drive >= 0 && drive < DriveCount ? table.ignored[drive] : std::string();
}

std::string DriveRoot(int drive) {
  return DriveExists(drive) ? table.root[drive] : std::string();
}

int CurrentDrive() {
  EnsureDrives();
  return table.current;
}

void SelectDrive(int drive) {
  if (!DriveExists(drive)) return;
  if (!EnterHostFolder(drive, table.folder[drive])) {
    // Its current folder went away meanwhile: the drive is entered at its root.
    if (!EnterHostFolder(drive, "\\")) return;
    table.folder[drive] = "\\";
  }
  table.current = drive;
  ExportDrives();
}

int ChangeFolder(const char* path) {
  EnsureDrives();
  ResolvedPath place;
  if (!path || !ResolvePath(path, &place)) return 0;
  struct stat info;
  if (stat(place.host.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return 0;
  bool becomesCurrent = path[0] == '/' || place.drive == table.current;
  if (becomesCurrent && !EnterHostFolder(place.drive, place.folder)) return 0;
  if (becomesCurrent) table.current = place.drive;
  table.folder[place.drive] = place.folder;
  ExportDrives();
  return 1;
}

int GetCurrentFolder(char* out, int size) {
  EnsureDrives();
  if (!out || size <= 0) return 0;
  const std::string& folder = table.folder[table.current];
  std::string text =
      folder[0] == '/' ? folder : std::string(1, DriveLetter(table.current)) + ":" + folder;
  if (text.size() + 1 > static_cast<size_t>(size)) {
    out[0] = '\0';
    return 0;
  }
  memcpy(out, text.c_str(), text.size() + 1);
  return 1;
}

std::string DriveFolder(int drive) {
  return DriveExists(drive) ? table.folder[drive] : std::string();
}

}  // namespace dos
