#include "platform/doscmd/file_commands.h"

#include <string.h>
#include <sys/stat.h>

#include <optional>
#include <vector>

#include "platform/dos/ascii_case.h"
#include "platform/dos/code_page.h"
#include "platform/dos/dos_name.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/drives.h"
#include "platform/dos/file_ops.h"
#include "platform/dos/file_search.h"
#include "platform/doscmd/command_line.h"
#include "platform/doscmd/console_keys.h"
#include "platform/doscmd/console_out.h"
#include "platform/doscmd/file_copy.h"

namespace doscmd {

namespace {

// Shows an error message; the command failed.
bool Fail(const char* message) {
  ConsolePrint("%s\n", message);
  return false;
}

bool IsSwitch(const std::string& word) {
  return word.size() == 2 && word[0] == '/';
}

// The folder part of a path, as a prefix for names in it: "A:\DATA\" of "A:\DATA\*.C",
// "A:" of "A:*.C", "" of "*.C".
std::string FolderPrefix(const std::string& path) {
  size_t cut = dos::FindLastOf(path, "\\/");
  if (cut != std::string::npos) return path.substr(0, cut + 1);
  if (path.size() >= 2 && path[1] == ':') return path.substr(0, 2);
  return "";
}

std::string LastName(const std::string& path) {
  return path.substr(FolderPrefix(path).size());
}

bool IsOwnerReadOnly(const std::string& host) {
  struct stat st;
  return stat(host.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0 && !S_ISDIR(st.st_mode);
}

// Whether path names a drive letter that has no drive ("Q:\X.TXT" with no Q:).
bool NamesMissingDrive(const std::string& path) {
  if (path.size() < 2 || path[1] != ':') return false;
  int drive = dos::DriveOfLetter(path[0]);
  return drive < 0 || !dos::DriveExists(drive);
}

// A new name no DOS disk could hold: quotes, brackets, a "|" or a control character.
bool IsBadNewName(const std::string& path) {
  std::string name = LastName(path);
  // The trail byte of a double-byte character may be any of them ("ー" is 0x81 0x5B).
  for (size_t i = 0; i < name.size(); i += dos::CharLength(name, i)) {
    char c = name[i];
    if (dos::CharLength(name, i) == 1 &&
        (static_cast<unsigned char>(c) < 0x20 || strchr("\"[]|<>+", c) != nullptr))
      return true;
  }
  return false;
}

// The whole folder: a pattern whose 8.3 form is all "?", however it is written ("*.*",
// "*.???", "????????.*", "*.?*", "*.*.LZH"), and "*", which always asked.
bool NamesEveryFile(const std::string& pattern) {
  std::string name = LastName(pattern);
  return name == "*" || dos::EntryForm(name) == std::string(11, '?');
}

// The files a name stands for: those its wildcards match, with its folder before them;
// itself when it holds none.
std::vector<std::string> Matches(const std::string& name) {
  if (!dos::HasWildcard(LastName(name))) return {name};
  std::vector<std::string> found;
  dos::FindRecord record;
  for (bool more = dos::FindFirst(name.c_str(), 0, &record); more; more = dos::FindNext(&record)) {
    found.push_back(FolderPrefix(name) + record.name);
  }
  return found;
}

// One field of a name made from a pattern: "?" keeps the name's character, "*" the rest
// of the field.
std::string FieldFromPattern(const std::string& pattern, const std::string& name, size_t width) {
  std::string out;
  for (size_t i = 0; i < pattern.size() && i < width; ++i) {
    if (pattern[i] == '*') return out + name.substr(std::min(i, name.size()), width - i);
    if (pattern[i] != '?') {
      out += pattern[i];
    } else if (i < name.size()) {
      out += name[i];
    }
  }
  return out;
}

void SplitFields(const std::string& name, std::string* base, std::string* extension) {
  size_t dot = name.find('.');
  *base = name.substr(0, dot);
  *extension = dot == std::string::npos ? "" : name.substr(dot + 1);
  *extension = extension->substr(0, extension->find('.'));
}

}  // namespace

std::string NameFromPattern(const std::string& pattern, const std::string& name) {
  std::string patternBase, patternExtension, base, extension;
  SplitFields(pattern, &patternBase, &patternExtension);
  SplitFields(name, &base, &extension);
  std::string newBase = FieldFromPattern(patternBase, base, 8);
  std::string newExtension = FieldFromPattern(patternExtension, extension, 3);
  return newExtension.empty() ? newBase : newBase + "." + newExtension;
}

namespace {

enum class Mode { Unset, Binary, Text };

struct CopyName {
  std::string name;
  Mode mode = Mode::Unset;
};

// A COPY command taken apart.
struct CopyPlan {
  std::vector<CopyName> sources;
  std::optional<CopyName> target;
};

// Reads the parameters: names joined by "+" are the sources, the next name the target;
// /A and /B apply to the name before them and to every later one.
bool ParseCopy(const std::string& rest, CopyPlan* plan) {
  std::vector<std::string> tokens;
  for (const std::string& word : SplitParameters(rest)) {
    size_t start = 0;
    for (size_t plus; (plus = word.find('+', start)) != std::string::npos; start = plus + 1) {
      if (plus > start) tokens.push_back(word.substr(start, plus - start));
      tokens.push_back("+");
    }
    if (start < word.size()) tokens.push_back(word.substr(start));
  }
  Mode mode = Mode::Unset;
  bool joined = false;
  CopyName* last = nullptr;
  for (const std::string& token : tokens) {
    char letter = IsSwitch(token) ? dos::UpperAscii(token[1]) : '\0';
    if (letter == 'A' || letter == 'B') {
      mode = letter == 'A' ? Mode::Text : Mode::Binary;
      if (last != nullptr) last->mode = mode;
    } else if (letter == 'V') {
    } else if (letter != '\0') {
      ConsolePrint("Invalid switch - %s\n", token.c_str());
      return false;
    } else if (token == "+") {
      joined = true;
    } else if (plan->sources.empty() || joined) {
      plan->sources.push_back({CleanDosName(token), mode});
      last = &plan->sources.back();
      joined = false;
    } else if (!plan->target) {
      plan->target = CopyName{CleanDosName(token), mode};
      last = &*plan->target;
    } else {
      return Fail("Too many parameters");
    }
  }
  if (plan->sources.empty()) return Fail("Required parameter missing");
  return true;
}

// The DOS path a source file named sourceName is copied to.
std::string TargetFor(const CopyPlan& plan, const std::string& sourceName) {
  if (!plan.target) return sourceName;
  const std::string& target = plan.target->name;
  char last = dos::LastSingleByte(target);  // "表" ends in a trail byte 0x5C, no separator
  if (last == '\\' || last == '/' || last == ':') return target + sourceName;
  if (dos::FolderExists(target.c_str())) return target + "\\" + sourceName;
  if (dos::HasWildcard(LastName(target))) {
    return FolderPrefix(target) + NameFromPattern(LastName(target), sourceName);
  }
  return target;
}

const char* CopyMessage(CopyResult result) {
  switch (result) {
    case CopyResult::Copied:
    case CopyResult::CopiedNotCleaned:
      break;
    case CopyResult::OntoItself:
      return "File cannot be copied onto itself";
    case CopyResult::CreateError:
      return "File creation error";
    case CopyResult::WriteError:
      return "Insufficient disk space";
    case CopyResult::ReadError:
      return "File not found";
  }
  return "";
}

// Copies sources into the file at DOS path target; false after its message.
bool CopyInto(const std::vector<CopySource>& sources, const std::string& target, bool endWithZ) {
  std::string host = IsBadNewName(target) ? "" : dos::HostPathOf(target.c_str());
  if (host.empty()) return Fail(CopyMessage(CopyResult::CreateError));
  if (IsOwnerReadOnly(host)) return Fail("Access denied");
  CopyResult result = CopyHostFiles(sources, host, endWithZ);
  if (result == CopyResult::CopiedNotCleaned) return false;  // its reason is on stderr
  if (result != CopyResult::Copied) return Fail(CopyMessage(result));
  return true;
}

// Whether the files are joined into one: several sources, or a wildcard source onto one
// file.
bool JoinsFiles(const CopyPlan& plan) {
  if (plan.sources.size() > 1) return true;
  if (!plan.target || !dos::HasWildcard(LastName(plan.sources[0].name))) return false;
  const std::string& target = plan.target->name;
  char last = dos::LastSingleByte(target);  // "表" ends in a trail byte 0x5C, no separator
  return last != '\\' && last != '/' && last != ':' && !dos::HasWildcard(LastName(target)) &&
         !dos::FolderExists(target.c_str());
}

bool CopiedCount(int count, bool ok) {
  ConsolePrint("        %d file(s) copied\n", count);
  return ok;
}

// The sources joined into the target (the first source when none is named); a later
// one that is not there is left out.
bool JoinCopy(const CopyPlan& plan, bool showNames) {
  std::vector<CopySource> files;
  const std::string& first = plan.sources[0].name;
  if (!dos::HasWildcard(LastName(first)) && !dos::FileExists(first.c_str())) {
    return CopiedCount(0, Fail("File not found"));
  }
  for (const CopyName& source : plan.sources) {
    for (const std::string& file : Matches(source.name)) {
      if (!dos::FileExists(file.c_str())) continue;  // a missing part is left out
      if (showNames) ConsolePrint("%s\n", file.c_str());
      files.push_back({dos::HostPathOf(file.c_str()), source.mode != Mode::Binary});
    }
  }
  if (files.empty()) return CopiedCount(0, Fail("File not found"));
  std::string target =
      plan.target ? TargetFor(plan, LastName(plan.sources[0].name)) : plan.sources[0].name;
  bool endWithZ = !plan.target || plan.target->mode != Mode::Binary;
  bool ok = CopyInto(files, target, endWithZ);
  return CopiedCount(ok ? 1 : 0, ok);
}

}  // namespace

bool CopyCommand(const std::string& rest) {
  CopyPlan plan;
  if (!ParseCopy(rest, &plan)) return false;
  for (const CopyName& source : plan.sources) {
    if (NamesMissingDrive(source.name) || (plan.target && NamesMissingDrive(plan.target->name))) {
      return CopiedCount(0, Fail("Invalid drive specification"));
    }
  }
  bool wildcard = dos::HasWildcard(LastName(plan.sources[0].name));
  if (JoinsFiles(plan)) return JoinCopy(plan, true);
  std::vector<std::string> files = Matches(plan.sources[0].name);
  if (files.empty() || !dos::FileExists(files[0].c_str())) {
    return CopiedCount(0, Fail("File not found"));
  }
  int copied = 0;
  bool ok = true;
  for (const std::string& file : files) {
    if (wildcard) ConsolePrint("%s\n", file.c_str());
    std::vector<CopySource> one{
        {dos::HostPathOf(file.c_str()), plan.sources[0].mode == Mode::Text}};
    bool endWithZ = plan.target && plan.target->mode == Mode::Text;
    if (CopyInto(one, TargetFor(plan, LastName(file)), endWithZ)) {
      ++copied;
    } else {
      ok = false;
    }
  }
  return CopiedCount(copied, ok);
}

bool DeleteCommand(const std::string& rest) {
  std::vector<std::string> names;
  if (!NamesWithoutSwitches(rest, &names)) return false;
  if (names.empty()) return Fail("Required parameter missing");
  if (names.size() > 1) return Fail("Too many parameters");
  std::string pattern = names[0];
  if (dos::FolderExists(pattern.c_str())) {
    char last = dos::LastSingleByte(pattern);
    pattern += (last == '\\' || last == '/' || last == ':') ? "*.*" : "\\*.*";
  }
  if (NamesEveryFile(pattern)) {
    ConsoleWrite("All files in directory will be deleted!\n");
    ConsoleWrite("Are you sure (Y/N)?");
    int answer = ReadAnswer();
    if (answer == -1) ConsoleWrite("\n");
    if (dos::UpperAscii(static_cast<char>(answer)) != 'Y') return true;
  }
  dos::FindRecord record;
  if (!dos::FindFirst(pattern.c_str(), 0, &record)) return Fail("File not found");
  std::string prefix = FolderPrefix(pattern);
  std::vector<std::string> found;
  do {
    found.push_back(record.name);
  } while (dos::FindNext(&record));
  bool deleted = true;
  for (const std::string& name : found) {
    if (!dos::DeleteFile((prefix + name).c_str())) deleted = Fail("Access denied");
  }
  return deleted;
}

bool RenameCommand(const std::string& rest) {
  std::vector<std::string> names;
  if (!NamesWithoutSwitches(rest, &names)) return false;
  if (names.size() < 2) return Fail("Required parameter missing");
  if (names.size() > 2) return Fail("Too many parameters");
  const std::string& newName = names[1];
  if (newName.find_first_of("\\/:") != std::string::npos || IsBadNewName(newName)) {
    return Fail("Invalid parameter");
  }
  std::string prefix = FolderPrefix(names[0]);
  // Files only (mask 0): a folder is not found, as a missing file is not.
  dos::FindRecord record;
  std::vector<std::string> found;
  for (bool more = dos::FindFirst(names[0].c_str(), 0, &record); more;
       more = dos::FindNext(&record)) {
    found.push_back(record.name);
  }
  bool renamed = !found.empty();
  for (const std::string& name : found) {
    std::string target =
        prefix + (dos::HasWildcard(newName) ? NameFromPattern(newName, name) : newName);
    if (!dos::RenameFile((prefix + name).c_str(), target.c_str())) renamed = false;
  }
  if (!renamed) return Fail("Duplicate file name or file not found");
  return true;
}

}  // namespace doscmd
