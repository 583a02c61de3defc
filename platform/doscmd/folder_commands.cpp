/*
 * Shows, changes, makes, removes and lists folders, types a file, clears the screen and gives the
 * version. Names stay in DOS form for searches and are turned into host paths just before a system
 * call such as mkdir, rmdir, stat or open. DIR passes one Listing through its helpers, so header,
 * entries and totals count towards the same page. The batch state is part of each command's
 * signature but is not used here: a command prints its own error and returns false.
 */
#include "platform/doscmd/folder_commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

#include "platform/dos/ascii_case.h"
#include "platform/dos/code_page.h"
#include "platform/dos/dos_name.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/drives.h"
#include "platform/dos/file_search.h"
#include "platform/doscmd/command_line.h"
#include "platform/doscmd/console_keys.h"
#include "platform/doscmd/console_out.h"

namespace doscmd {

namespace {

constexpr char CtrlZ = 0x1A;
constexpr int PageLines = 23;   // listing lines on a 25-line screen, with the question
constexpr int WideColumns = 5;  // names a line for DIR /W
constexpr int WideWidth = 16;   // the characters each takes

// Returns false so that a command can print its error and leave in one statement.
bool Fail(const char* message) {
  ConsolePrint("%s\n", message);
  return false;
}

bool ShowFolder(int drive) {
  if (!dos::DriveExists(drive)) return Fail("Invalid drive specification");
  std::string folder = dos::DriveFolder(drive);
  if (folder[0] == '/') {
    ConsolePrint("%s\n", folder.c_str());  // a folder with no faithful MS-DOS form
  } else {
    ConsolePrint("%c:%s\n", dos::DriveLetter(drive), folder.c_str());
  }
  return true;
}

// What stands before the last component, its separator kept so that a found name can be appended
// directly: "C:\GAMES\*.*" gives "C:\GAMES\", "A:*.TXT" gives "A:", "*.TXT" gives "".
std::string FolderPart(const std::string& path) {
  size_t cut = dos::FindLastOf(path, "\\/");
  if (cut != std::string::npos) return path.substr(0, cut + 1);
  if (path.size() >= 2 && path[1] == ':') return path.substr(0, 2);
  return "";
}

// What DIR lists and how.
struct Listing {
  std::string pattern;  // a DOS path whose last component may hold wildcards
  bool wide = false;
  bool paged = false;
  int lines = 0;       // shown since the last page began
  std::string folder;  // the folder listed, in MS-DOS form, for "(continuing ...)"
};

// One line of the listing; with /P a full screen waits for a key first.
void ListLine(Listing* listing, const std::string& line) {
  // The key is asked for before the line that no longer fits, not after the last that does, so a
  // listing of exactly 23 lines ends without a stop. The count restarts at 1 because the
  // "(continuing ...)" line takes a place on the new page.
  if (listing->paged && listing->lines == PageLines) {
    PressAnyKey();
    ConsolePrint("\n(continuing %s)\n", listing->folder.c_str());
    listing->lines = 1;
  }
  ConsoleWrite(line);
  ConsoleWrite("\n");
  ++listing->lines;
}

// "A.TXT" in its two fields: "A       " and "TXT".
void SplitName(const std::string& name, std::string* base, std::string* extension) {
  // The dots of "." and ".." are the name itself; cut at the first one, the base would come out
  // empty.
  size_t dot = name == "." || name == ".." ? std::string::npos : name.find('.');
  *base = name.substr(0, dot);
  *extension = dot == std::string::npos ? "" : name.substr(dot + 1);
}

// One line of the long form. Size and folder mark both fill ten places, so the dates line up.
std::string EntryLine(const std::string& name, bool folder, const struct stat& info) {
  std::string base, extension;
  SplitName(name, &base, &extension);
  struct tm when = {};
  localtime_r(&info.st_mtime, &when);
  // Hour 0 becomes 12 with "a", 12 stays 12 with "p", and 13 becomes 1 with "p".
  int hour = when.tm_hour % 12 == 0 ? 12 : when.tm_hour % 12;
  char line[128];
  char size[16];
  if (folder) {
    snprintf(size, sizeof size, " <DIR>    ");
  } else {
    snprintf(size, sizeof size, "%10lld", static_cast<long long>(info.st_size));
  }
  // tm_mon counts from 0 and tm_year from 1900, hence the + 1 and the % 100: a tm_year of 124
  // shows as 24.
  snprintf(line, sizeof line, "%-8s %-3s%s %02d-%02d-%02d  %2d:%02d%c", base.c_str(),
           extension.c_str(), size, when.tm_mon + 1, when.tm_mday, when.tm_year % 100, hour,
           when.tm_min, when.tm_hour < 12 ? 'a' : 'p');
  return line;
}

// The pattern DIR lists for what was named: a folder's every entry, NAME as NAME.*.
std::string ListedPattern(const std::string& named) {
  if (named.empty()) return "*.*";
  if (dos::FolderExists(named.c_str())) {
    // A backslash is put in only where no separator or colon ends the name: "GAMES" gives
    // "GAMES\*.*", but "A:" gives "A:*.*", since "A:\*.*" would mean the root instead of the
    // drive's current folder.
    char last = dos::LastSingleByte(named);
    return named + (last == '\\' || last == '/' || last == ':' ? "*.*" : "\\*.*");
  }
  // Only the last component is searched for a dot, so "V1.0\READ" still becomes "V1.0\READ.*".
  std::string last = named.substr(FolderPart(named).size());
  return last.find('.') == std::string::npos ? named + ".*" : named;
}

// Lists each match and adds to the caller's totals; a folder counts as an entry but adds no bytes.
void ListEntries(Listing* listing, const std::string& prefix, long long* files, long long* bytes) {
  dos::FindRecord record;
  std::string wideLine;
  int column = 0;
  for (bool found = dos::FindFirst(listing->pattern.c_str(), dos::AttrDirectory, &record); found;
       found = dos::FindNext(&record)) {
    bool folder = (record.attribute & dos::AttrDirectory) != 0;
    struct stat info = {};
    // The search yields bare names, so the pattern's folder part goes in front; without it the
    // name would be looked for in the current folder.
    stat(dos::HostPathOf((prefix + record.name).c_str()).c_str(), &info);
    ++*files;
    if (!folder) *bytes += info.st_size;
    if (!listing->wide) {
      ListLine(listing, EntryLine(record.name, folder, info));
      continue;
    }
    std::string shown = folder ? "[" + std::string(record.name) + "]" : record.name;
    // Pads before adding a name, so a row has no blanks at its end: after "A.TXT" (5 characters)
    // come 11 blanks and the next name starts at 16.
    if (column > 0) wideLine += std::string(WideWidth - wideLine.size() % WideWidth, ' ');
    wideLine += shown;
    if (++column == WideColumns) {
      ListLine(listing, wideLine);
      wideLine.clear();
      column = 0;
    }
  }
  // Shows a last row of fewer than five names; column is 0 after a full row, so no empty line
  // follows one.
  if (column > 0) ListLine(listing, wideLine);
}

}  // namespace

bool ChangeFolderCommand(const std::string& rest, BatchState*) {
  std::vector<std::string> names;
  if (!NamesWithoutSwitches(rest, &names)) return false;
  if (names.empty()) return ShowFolder(dos::CurrentDrive());
  const std::string& path = names[0];
  // A bare drive such as "A:" only shows that drive's folder; neither the folder nor the current
  // drive changes.
  if (path.size() == 2 && path[1] == ':' && dos::DriveOfLetter(path[0]) >= 0) {
    return ShowFolder(dos::DriveOfLetter(path[0]));
  }
  if (!dos::ChangeFolder(path.c_str())) return Fail("Invalid directory");
  return true;
}

bool MakeFolderCommand(const std::string& rest, BatchState*) {
  std::vector<std::string> names;
  if (!NamesWithoutSwitches(rest, &names)) return false;
  if (names.empty()) return Fail("Required parameter missing");
  std::string host = dos::HostPathOf(names[0].c_str());
  // The umask takes bits away from 0777: with 022 the folder gets 0755. A name that already exists
  // fails here too.
  if (host.empty() || mkdir(host.c_str(), 0777) != 0) return Fail("Unable to create directory");
  return true;
}

// The drive whose current folder is at host, -1 when none is.
int DriveCurrentAt(const std::string& host) {
  for (int drive = 0; drive < dos::DriveCount; ++drive) {
    if (!dos::DriveExists(drive)) continue;
    // "A:." names a drive's current folder without selecting the drive. The comparison is of plain
    // text, so host must come from HostPathOf too.
    std::string current = std::string(1, dos::DriveLetter(drive)) + ":.";
    if (dos::HostPathOf(current.c_str()) == host) return drive;
  }
  return -1;
}

bool RemoveFolderCommand(const std::string& rest, BatchState*) {
  std::vector<std::string> names;
  if (!NamesWithoutSwitches(rest, &names)) return false;
  if (names.empty()) return Fail("Required parameter missing");
  std::string host = dos::HostPathOf(names[0].c_str());
  // Looked up before rmdir, which would remove an empty current folder without complaint.
  int current = host.empty() ? -1 : DriveCurrentAt(host);
  if (current >= 0) {
    // A drive's current folder stays: its drive would stand in no folder.
    ConsolePrint("Attempt to remove current directory - %c:%s\n", dos::DriveLetter(current),
                 dos::DriveFolder(current).c_str());
    return false;
  }
  // rmdir stands last, so it runs only on an existing folder with a host path, and it refuses by
  // itself one that still has entries.
  if (!dos::FolderExists(names[0].c_str()) || host.empty() || rmdir(host.c_str()) != 0) {
    return Fail("Invalid path, not directory,\nor directory not empty");
  }
  return true;
}

bool DirCommand(const std::string& rest, BatchState*) {
  Listing listing;
  std::vector<std::string> switches;
  std::vector<std::string> names = NameParameters(rest, &switches);
  for (const std::string& word : switches) {
    char letter = dos::UpperAscii(word[1]);
    if (letter != 'W' && letter != 'P') {
      ConsolePrint("Invalid switch - %s\n", word.c_str());
      return false;
    }
    (letter == 'W' ? listing.wide : listing.paged) = true;
  }
  listing.pattern = ListedPattern(names.empty() ? "" : names[0]);
  // Taken from the finished pattern, not from the typed name: "GAMES" has the folder part "GAMES\"
  // only once ListedPattern has made it "GAMES\*.*".
  std::string prefix = FolderPart(listing.pattern);
  dos::ResolvedPath folder;
  if (!dos::ResolvePath(prefix.empty() ? "." : prefix.c_str(), &folder)) {
    return Fail("Invalid drive specification");
  }
  char letter = dos::DriveLetter(folder.drive);
  // The brackets make ":" + folder.folder a string first; letter + ":" alone would add a number to
  // a pointer.
  listing.folder = folder.folder[0] == '/' ? folder.folder : letter + (":" + folder.folder);
  ListLine(&listing, "");
  ListLine(&listing, std::string(" Volume in drive ") + letter + " has no label");
  ListLine(&listing, " Directory of " + listing.folder);
  ListLine(&listing, "");
  long long files = 0, bytes = 0;
  ListEntries(&listing, prefix, &files, &bytes);
  // The header is already out by now, so this message appears below it.
  if (files == 0) return Fail("File not found");
  struct statvfs disk = {};
  statvfs(folder.host.c_str(), &disk);
  char line[96];
  snprintf(line, sizeof line, "%9lld file(s)%11lld bytes", files, bytes);
  ListLine(&listing, line);
  // f_bavail counts blocks of f_frsize bytes that ordinary users may still fill: 1000 blocks of
  // 4096 show as 4096000.
  snprintf(line, sizeof line, "%28llu bytes free",
           static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize);
  ListLine(&listing, line);
  return true;
}

bool TypeCommand(const std::string& rest, BatchState*) {
  std::vector<std::string> names;
  if (!NamesWithoutSwitches(rest, &names)) return false;
  if (names.empty()) return Fail("Required parameter missing");
  if (names.size() > 1) return Fail("Too many parameters");
  if (dos::HasWildcard(names[0]) || !dos::FileExists(names[0].c_str())) {
    return Fail("File not found");
  }
  std::string host = dos::HostPathOf(names[0].c_str());
  // O_NONBLOCK keeps open from waiting for a writer when the name is a FIFO.
  int file = open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (file < 0) return Fail("Access denied");
  char block[65536];
  for (ssize_t n; (n = read(file, block, sizeof block)) > 0;) {
    std::string_view text(block, static_cast<size_t>(n));
    // Without a Ctrl-Z, end is npos and substr takes the whole block; with one, the bytes before
    // it are shown and reading stops, whatever follows in the file.
    size_t end = text.find(CtrlZ);
    ConsoleWrite(text.substr(0, end));
    if (end != std::string_view::npos) break;
  }
  close(file);
  return true;
}

bool ClearScreen(const std::string&, BatchState*) {
  // The first sequence moves the cursor to the top left, the second erases the screen; erasing
  // alone would leave the cursor where it was.
  ConsoleWrite("\x1b[H\x1b[2J");
  return true;
}

bool VersionCommand(const std::string&, BatchState*) {
  ConsoleWrite("\nMS-DOS Version 5.00\n\n");
  return true;
}

}  // namespace doscmd
