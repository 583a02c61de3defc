#include "platform/exec/program_lookup.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

#include "platform/dos/ascii_case.h"
#include "platform/dos/code_page.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/folder_index.h"

namespace win {

namespace {

// The last component of a DOS or Linux path ("X.EXE" of "A:\BIN\X.EXE").
std::string LastComponent(const std::string& word) {
  size_t cut = word.find_last_of("\\/:");
  return cut == std::string::npos ? word : word.substr(cut + 1);
}

bool IsPathWord(const std::string& word) {
  return dos::IsDosPath(word.c_str()) || word.find('/') != std::string::npos;
}

// The names tried for a word, in order.
std::vector<std::string> CandidateNames(const std::string& word) {
  std::string last = LastComponent(word);
  if (last.find('.') == std::string::npos) {
    return {word, word + ".COM", word + ".EXE", word + ".BAT"};
  }
  if (last.size() > 4 &&
      (dos::EndsIgnoringCase(word, ".EXE") || dos::EndsIgnoringCase(word, ".COM"))) {
    return {word, word.substr(0, word.size() - 4)};
  }
  return {word};
}

// Why nothing is at host: 3 when its folder is missing, 5 when the folder may not be
// searched, else 2.
unsigned MissingReason(const std::string& host) {
  size_t slash = host.rfind('/');
  std::string folder = slash == 0 || slash == std::string::npos ? "/" : host.substr(0, slash);
  struct stat st;
  if (stat(folder.c_str(), &st) != 0)
    return errno == EACCES ? ErrorAccessDenied : ErrorPathNotFound;
  if (!S_ISDIR(st.st_mode)) return ErrorPathNotFound;
  if (access(folder.c_str(), X_OK) != 0 && errno == EACCES) return ErrorAccessDenied;
  return ErrorFileNotFound;
}

// A file found: its host path and what a stat of it (through links) showed.
struct FileFound {
  std::string host;
  struct stat info = {};
};

// Looks for a file (not a folder) at path, a DOS path or a Linux path from "/", names
// matched as DOS paths match them. Returns 1 and *file when found; 0 and *reason
// (2, 3 or 5) otherwise.
int TryPath(const std::string& path, FileFound* file, unsigned* reason) {
  std::string dosPath = path;
  struct stat& st = file->info;
  if (path[0] == '/') {
    if (stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
      file->host = path;
      return 1;
    }
    dosPath = dos::DosPathOf(path.c_str());  // to match the name without regard to case
    if (dosPath.empty()) {
      *reason = MissingReason(path);
      return 0;
    }
  }
  dos::ResolvedPath place;
  if (!dos::ResolvePath(dosPath.c_str(), &place)) {
    *reason = ErrorPathNotFound;
    return 0;
  }
  if (stat(place.host.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      *reason = ErrorFileNotFound;
      return 0;
    }
    file->host = place.host;
    return 1;
  }
  *reason = MissingReason(place.host);
  return 0;
}

// What the first bytes of the file at host say it is.
enum class FileStart { Elf, Script, MsDosHeader, Other, Unreadable };

FileStart FirstBytesOf(const std::string& host) {
  char head[4] = {};
  int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return FileStart::Unreadable;
  ssize_t got = read(fd, head, sizeof head);
  close(fd);
  if (got >= 2 && head[0] == '#' && head[1] == '!') return FileStart::Script;
  if (got >= 2 && head[0] == 'M' && head[1] == 'Z') return FileStart::MsDosHeader;
  if (got == 4 && head[0] == 0x7f && head[1] == 'E' && head[2] == 'L' && head[3] == 'F')
    return FileStart::Elf;
  return FileStart::Other;
}

// The first bytes of files read before, with the stamp each had: a program started
// again (a tool the launcher runs many times, a path in a batch) is not opened again
// while it stands as it was.
struct StartRead {
  std::string host;
  dos::EntryStamp stamp;
  FileStart start;
};

constexpr size_t MostStartsKept = 32;

std::vector<StartRead>& StartsRead() {
  static std::vector<StartRead> read;
  return read;
}

// What the first bytes of the regular file host (info: a stat of it, just taken) say.
FileStart FirstBytesOf(const std::string& host, const struct stat& info) {
  dos::EntryStamp stamp;
  dos::StampFromInfo(info, &stamp);
  std::vector<StartRead>& kept = StartsRead();
  for (const StartRead& before : kept) {
    if (before.host == host && dos::SameStamp(before.stamp, stamp)) return before.start;
  }
  FileStart start = FirstBytesOf(host);
  if (!stamp.settled || start == FileStart::Unreadable) return start;
  std::erase_if(kept, [&](const StartRead& before) { return before.host == host; });
  if (kept.size() >= MostStartsKept) kept.erase(kept.begin());
  kept.push_back({host, stamp, start});
  return start;
}

// How the file found runs, from the stat the lookup took of it.
ProgramFile Classify(const FileFound& file, bool dosBox) {
  const std::string& host = file.host;
  const struct stat& st = file.info;
  ProgramFile program;
  program.host = host;
  program.dosBox = dosBox;
  if (dos::HostNameEndsIgnoringCase(host, ".BAT")) {
    program.kind = ProgramKind::Batch;
    program.dosBox = true;
    program.error = 0;
    return program;
  }
  FileStart start = S_ISREG(st.st_mode) ? FirstBytesOf(host, st) : FileStart::Unreadable;
  bool comName = dos::HostNameEndsIgnoringCase(host, ".COM");
  if (start == FileStart::MsDosHeader || (comName && start == FileStart::Other)) {
    // DOSBox reads it; an MS-DOS program copied from a floppy has no execute bit.
    program.kind = ProgramKind::MsDos;
    program.error = 0;
  } else if (!S_ISREG(st.st_mode) || (st.st_mode & 0111) == 0) {
    program.error = ErrorNotAProgram;
  } else if (start == FileStart::Other) {
    program.error = ErrorNotAProgram;  // its exec would fail with ENOEXEC
  } else {
    program.error = 0;  // unreadable yet executable: the start itself tells
  }
  return program;
}

std::vector<std::string> PathFolders() {
  std::vector<std::string> folders;
  const char* path = getenv("PATH");
  std::string folder;
  for (const char* c = path ? path : "";; ++c) {
    if (*c == ':' || *c == '\0') {
      // Relative entries are left out: the current folder is searched first anyway.
      if (!folder.empty() && folder[0] == '/') folders.push_back(folder);
      folder.clear();
      if (*c == '\0') break;
    } else {
      folder += *c;
    }
  }
  return folders;
}

// The host folders a bare name is looked for in: the current folder (current), the
// folder of the running program, then those of PATH, each once (a folder named again can
// hold nothing that was not found there before).
std::vector<std::string> SearchFolders(const std::string& current) {
  std::vector<std::string> folders{current};
  std::string beside = RunningProgramFolder();
  if (!beside.empty()) folders.push_back(beside);
  for (const std::string& folder : PathFolders()) {
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
      folders.push_back(folder);
    }
  }
  return folders;
}

std::string Below(const std::string& folder, const std::string& name) {
  return (folder == "/" ? "" : folder) + "/" + name;
}

// *file when path is a file (not a folder), through links; seen: an lstat of it just
// taken (nullptr: none).
int TakeFile(const std::string& path, const struct stat* seen, FileFound* file) {
  if (seen && !S_ISLNK(seen->st_mode)) {
    file->info = *seen;
  } else if (stat(path.c_str(), &file->info) != 0) {
    return 0;
  }
  if (S_ISDIR(file->info.st_mode)) return 0;
  file->host = path;
  return 1;
}

// Looks for a file named exactly name in host folder: in the folder's names when an
// earlier lookup read them and they still hold, else by one lstat. Returns 1 and *file
// when found; 0 otherwise, with *reason 5 when the folder may not be searched.
int FindExactly(const std::string& folder, const std::string& name, dos::FolderLookup* names,
                FileFound* file, unsigned* reason) {
  std::string exact = Below(folder, name);
  std::string known;
  if (names->FindIfKnown(folder, name, &known)) {
    return known == name && TakeFile(exact, nullptr, file);
  }
  struct stat st;
  if (lstat(exact.c_str(), &st) == 0) return TakeFile(exact, &st, file);
  if (errno == EACCES) *reason = ErrorAccessDenied;
  return 0;
}

// The first candidate that host folder holds exactly, as FindExactly finds it.
int FindExactlyInFolder(const std::string& folder, const std::vector<std::string>& candidates,
                        dos::FolderLookup* names, FileFound* file, unsigned* reason) {
  for (const std::string& candidate : candidates) {
    if (FindExactly(folder, candidate, names, file, reason)) return 1;
  }
  return 0;
}

// The first candidate that host folder holds in any case: the folder read once for all
// of them (FindIgnoringCase), and kept while it is unchanged.
int FindInAnyCase(const std::string& folder, const std::vector<std::string>& candidates,
                  dos::FolderLookup* names, FileFound* file) {
  for (const std::string& candidate : candidates) {
    std::string found = names->FindIgnoringCase(folder, candidate);
    if (!found.empty() && TakeFile(Below(folder, found), nullptr, file)) return 1;
  }
  return 0;
}

// The first candidate that host folder holds, each as written, else in any case, as a
// DOS path finds a name.
int FindAsDosDoes(const std::string& folder, const std::vector<std::string>& candidates,
                  dos::FolderLookup* names, FileFound* file, unsigned* reason) {
  for (const std::string& candidate : candidates) {
    if (FindExactly(folder, candidate, names, file, reason) ||
        FindInAnyCase(folder, {candidate}, names, file)) {
      return 1;
    }
  }
  return 0;
}

// A bare word found before by this process, with all its lookup depended on: PATH, the
// current folder, the running program's folder, every folder searched up to the one that
// held it, and the file found. The same lookup finds the same file of the same kind while
// the folder and the file found stand as they were and no folder before it holds a
// candidate. So a batch that starts a program many times looks it up once, and after that
// costs a stat of each folder searched and of the file; a folder that changed (the
// current one, as a build writes into it) is looked through again.
struct FoundBefore {
  std::string word;
  std::string pathVariable;
  std::string current;
  std::string beside;
  std::vector<std::pair<std::string, dos::EntryStamp>> searched;  // the last held it
  dos::EntryStamp file;
  ProgramFile program;

  bool SameLookup(const FoundBefore& other) const {
    return word == other.word && pathVariable == other.pathVariable && current == other.current &&
           beside == other.beside;
  }
};

constexpr size_t MostWordsKept = 32;

std::vector<FoundBefore>& WordsFound() {
  static std::vector<FoundBefore> found;
  return found;
}

// Takes found in among the words kept, in place of what the same lookup found before,
// the oldest word going when there are too many.
void Keep(FoundBefore found) {
  std::vector<FoundBefore>& kept = WordsFound();
  std::erase_if(kept, [&](const FoundBefore& before) { return before.SameLookup(found); });
  if (kept.size() >= MostWordsKept) kept.erase(kept.begin());
  kept.push_back(std::move(found));
}

std::string PathVariable() {
  const char* path = getenv("PATH");
  return path ? path : "";
}

// What word was found to be the last time, when that still holds; nullptr otherwise.
const ProgramFile* FoundAgain(const FoundBefore& lookup, const std::vector<std::string>& candidates,
                              dos::FolderLookup* names) {
  for (const FoundBefore& before : WordsFound()) {
    if (!before.SameLookup(lookup)) continue;
    for (size_t f = 0; f + 1 < before.searched.size(); ++f) {
      const auto& [folder, stamp] = before.searched[f];
      FileFound file;
      unsigned reason = ErrorFileNotFound;
      if (!dos::StillAsStamped(folder, stamp) &&
          ((f == 0 ? FindAsDosDoes(folder, candidates, names, &file, &reason)
                   : FindExactlyInFolder(folder, candidates, names, &file, &reason)) ||
           reason != ErrorFileNotFound)) {
        return nullptr;
      }
    }
    const auto& [folder, stamp] = before.searched.back();
    return dos::StillAsStamped(folder, stamp) &&
                   dos::StillAsStamped(before.program.host, before.file)
               ? &before.program
               : nullptr;
  }
  return nullptr;
}

// Keeps what lookup found in the last of folders, as the lookup saw them (names), when
// that folder and the file stand settled (their times will tell of any later change).
void Remember(FoundBefore lookup, const std::vector<std::string>& folders, dos::FolderLookup* names,
              const FileFound& file, const ProgramFile& program) {
  lookup.program = program;
  for (const std::string& folder : folders) {
    dos::EntryStamp stamp;
    if (!names->StampOf(folder, &stamp)) return;
    lookup.searched.emplace_back(folder, stamp);
  }
  if (lookup.searched.empty() || !lookup.searched.back().second.settled) return;
  dos::StampFromInfo(file.info, &lookup.file);
  if (!lookup.file.settled) return;
  Keep(std::move(lookup));
}

// Looks for word, a bare name (no drive, no separator; name without its .PIF), in the
// search folders. The current folder is searched as a DOS path is (`make` finds the
// MAKE.COM of a DOS disk there). Then every candidate is looked for as written in the
// running program's folder and along PATH, and only when none is there, in any case,
// folder by folder: a Linux program found as written (`make`, `go`) costs an lstat a
// name and no folder is read; a word of other letters (`TALVO`, `MAKE`) reads the folders
// up to the one that holds it. A word found as written is kept for the next lookup; one
// found in any case beyond the current folder is looked up again, from the names kept.
ProgramFile FindBareName(const std::string& word, const std::string& name, bool pif) {
  FoundBefore lookup;
  lookup.word = word;
  lookup.pathVariable = PathVariable();
  lookup.current = dos::HostPathOf(".");
  lookup.beside = RunningProgramFolder();
  // The word is code page text; the folders hold host names.
  std::vector<std::string> candidates = CandidateNames(name);
  for (std::string& candidate : candidates) {
    std::string host, err;
    if (!dos::DosToHost(candidate, &host, &err)) return ProgramFile();  // not found
    candidate = host;
  }
  dos::FolderLookup names;
  if (const ProgramFile* before = FoundAgain(lookup, candidates, &names)) return *before;
  std::vector<std::string> folders = SearchFolders(lookup.current);
  FileFound file;
  unsigned reason = ErrorFileNotFound;
  for (size_t f = 0; f < folders.size(); ++f) {
    if (f == 0 ? !FindAsDosDoes(folders[f], candidates, &names, &file, &reason)
               : !FindExactlyInFolder(folders[f], candidates, &names, &file, &reason)) {
      continue;
    }
    ProgramFile program = Classify(file, pif);
    if (program.error == 0) {
      folders.resize(f + 1);
      Remember(std::move(lookup), folders, &names, file, program);
    }
    return program;
  }
  for (size_t f = 1; f < folders.size(); ++f) {
    if (FindInAnyCase(folders[f], candidates, &names, &file)) return Classify(file, pif);
  }
  ProgramFile none;
  none.error = reason;
  return none;
}

bool IsExecutableFile(const std::string& host) {
  struct stat st;
  return stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111) != 0;
}

}  // namespace

ProgramFile FindProgram(const char* word) {
  ProgramFile none;
  std::string name = word ? word : "";
  bool pif = dos::EndsIgnoringCase(name, ".PIF") && LastComponent(name).size() > 4;
  if (pif) name.resize(name.size() - 4);
  if (name.empty()) return none;

  unsigned reason = ErrorFileNotFound;
  if (IsPathWord(name)) {
    std::vector<std::string> candidates = CandidateNames(name);
    for (size_t i = 0; i < candidates.size(); ++i) {
      unsigned why = ErrorFileNotFound;
      FileFound file;
      if (TryPath(candidates[i], &file, &why)) return Classify(file, pif);
      if (i == 0) reason = why;  // the name as written tells whether its folder exists
    }
    none.error = reason;
    return none;
  }
  return FindBareName(word, name, pif);
}

std::string RunningProgramFile() {
  char self[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return "";
  return std::string(self, static_cast<size_t>(length));
}

std::string RunningProgramFolder() {
  // Where the program was started from does not change while it runs: asked once.
  static const std::string folder = [] {
    std::string path = RunningProgramFile();
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return std::string();
    return slash == 0 ? std::string("/") : path.substr(0, slash);
  }();
  return folder;
}

std::string FindOnPath(const std::string& name) {
  if (name.empty()) return "";
  if (name.find('/') != std::string::npos) return IsExecutableFile(name) ? name : "";
  for (const std::string& folder : PathFolders()) {
    std::string host = (folder == "/" ? "" : folder) + "/" + name;
    if (IsExecutableFile(host)) return host;
  }
  return "";
}

std::string FindOwnProgram(const char* name) {
  std::string beside = RunningProgramFolder();
  if (!beside.empty()) {
    std::string host = (beside == "/" ? "" : beside) + "/" + name;
    if (IsExecutableFile(host)) return host;
  }
  return FindOnPath(name);
}

}  // namespace win
