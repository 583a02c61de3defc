#include "platform/doscmd/file_commands.h"

#include <stdio.h>
#include <sys/stat.h>

#include "platform/dos/ascii_case.h"
#include "platform/dos/code_page.h"
#include "platform/dos/dos_name.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/drives.h"
#include "platform/dos/file_ops.h"
#include "platform/dos/file_search.h"
#include "platform/doscmd/console_keys.h"
#include "platform/doscmd/file_copy.h"

namespace doscmd {

namespace {

// Shows an error message; the command failed.
bool Fail(const char* message) {
  printf("%s\n", message);
  return false;
}

bool IsSwitch(const std::string& word) {
  return word.size() == 2 && word[0] == '/' &&
         (dos::UpperAscii(word[1]) == 'A' || dos::UpperAscii(word[1]) == 'B' ||
          dos::UpperAscii(word[1]) == 'V');
}

// The folder part of a path, as a prefix for names in it: "A:\DATA\" of "A:\DATA\*.C",
// "A:" of "A:*.C", "" of "*.C".
std::string FolderPrefix(const std::string& path) {
  size_t cut = path.find_last_of("\\/");
  if (cut != std::string::npos) return path.substr(0, cut + 1);
  if (path.size() >= 2 && path[1] == ':') return path.substr(0, 2);
  return "";
}

bool IsHostFolder(const std::string& host) {
  struct stat st;
  return !host.empty() && stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsOwnerReadOnly(const std::string& host) {
  struct stat st;
  return stat(host.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0;
}

std::string HostName(const std::string& host) {
  return host.substr(host.rfind('/') + 1);
}

// The whole folder: a pattern whose 8.3 form is all "?", however it is written ("*.*",
// "*.???", "????????.*", "*.?*", "*.*.LZH"), and "*", which always asked.
bool NamesEveryFile(const std::string& pattern) {
  std::string name = pattern.substr(FolderPrefix(pattern).size());
  return name == "*" || dos::EntryForm(name) == std::string(11, '?');
}

// COPY and REN take one file each: a wildcard in a name is refused, so that no name
// holding "*" or "?" is ever made and none is taken for missing.
bool RefusesWildcards(const std::vector<std::string>& names, const char* message) {
  for (const std::string& name : names) {
    if (dos::HasWildcard(name.substr(FolderPrefix(name).size()))) {
      Fail(message);
      return true;
    }
  }
  return false;
}

// Whether path names a drive letter that has no drive ("Q:\X.TXT" with no Q:).
bool NamesMissingDrive(const std::string& path) {
  if (path.size() < 2 || path[1] != ':') return false;
  int drive = dos::DriveOfLetter(path[0]);
  return drive < 0 || !dos::DriveExists(drive);
}

constexpr char CopyTakesNoWildcards[] = "COPY does not take wildcards";
constexpr char RenTakesNoWildcards[] = "REN does not take wildcards";

bool ReportCopy(CopyResult result) {
  switch (result) {
    case CopyResult::Copied:
      break;
    case CopyResult::OntoItself:
      printf("File cannot be copied onto itself\n");
      break;
    case CopyResult::CreateError:
      printf("File creation error\n");
      break;
    case CopyResult::WriteError:
      printf("Insufficient disk space\n");
      break;
    case CopyResult::ReadError:
      printf("File not found\n");
      break;
  }
  printf("        %d file(s) copied\n", result == CopyResult::Copied ? 1 : 0);
  return result == CopyResult::Copied;
}

}  // namespace

bool CopyCommand(const std::vector<std::string>& arguments) {
  std::vector<std::string> paths;
  for (const std::string& word : arguments) {
    if (!IsSwitch(word)) paths.push_back(word);
  }
  if (paths.empty()) return Fail("Required parameter missing");
  if (paths.size() > 2) return Fail("Too many parameters");
  if (RefusesWildcards(paths, CopyTakesNoWildcards)) {
    printf("        0 file(s) copied\n");
    return false;
  }
  for (const std::string& path : paths) {
    if (NamesMissingDrive(path)) {
      Fail("Invalid drive specification");
      printf("        0 file(s) copied\n");
      return false;
    }
  }
  if (!dos::FileExists(paths[0].c_str())) return ReportCopy(CopyResult::ReadError);
  std::string source = dos::HostPathOf(paths[0].c_str());
  std::string named = paths.size() > 1 ? paths[1] : ".";
  std::string target = dos::HostPathOf(named.c_str());
  if (target.empty()) return ReportCopy(CopyResult::CreateError);
  // A target ending in a separator is a folder even when it is missing: the copy then
  // fails instead of making a file of the folder's name.
  char last = dos::LastSingleByte(named);  // "表" ends in a trail byte 0x5C, no separator
  if (IsHostFolder(target) || last == '\\' || last == '/') {
    target = (target == "/" ? "" : target) + "/" + HostName(source);
  }
  if (IsOwnerReadOnly(target) && !IsHostFolder(target)) {
    printf("Access denied\n");
    printf("        0 file(s) copied\n");
    return false;
  }
  return ReportCopy(CopyHostFile(source, target));
}

bool DeleteCommand(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return Fail("Required parameter missing");
  std::string pattern = arguments[0];
  if (IsHostFolder(dos::HostPathOf(pattern.c_str()))) {
    char last = dos::LastSingleByte(pattern);
    pattern += (last == '\\' || last == '/' || last == ':') ? "*.*" : "\\*.*";
  }
  if (NamesEveryFile(pattern)) {
    printf("All files in directory will be deleted!\n");
    fputs("Are you sure (Y/N)?", stdout);
    int answer = ReadAnswer();
    if (answer == -1) fputs("\n", stdout);
    if (dos::UpperAscii(static_cast<char>(answer)) != 'Y') return true;
  }
  dos::FindRecord record;
  if (!dos::FindFirst(pattern.c_str(), 0, &record)) return Fail("File not found");
  std::string prefix = FolderPrefix(pattern);
  std::vector<std::string> names;
  do {
    names.push_back(record.name);
  } while (dos::FindNext(&record));
  bool deleted = true;
  for (const std::string& name : names) {
    if (!dos::DeleteFile((prefix + name).c_str())) deleted = Fail("Access denied");
  }
  return deleted;
}

bool RenameCommand(const std::vector<std::string>& arguments) {
  if (arguments.size() < 2) return Fail("Required parameter missing");
  if (arguments.size() > 2) return Fail("Too many parameters");
  if (RefusesWildcards(arguments, RenTakesNoWildcards)) return false;
  const std::string& newName = arguments[1];
  if (newName.find_first_of("\\/:") != std::string::npos) return Fail("Invalid parameter");
  std::string target = FolderPrefix(arguments[0]) + newName;
  // REN renames files only: a folder is not found, as a missing file is not.
  if (!dos::FileExists(arguments[0].c_str()) ||
      !dos::RenameFile(arguments[0].c_str(), target.c_str())) {
    return Fail("Duplicate file name or file not found");
  }
  return true;
}

}  // namespace doscmd
