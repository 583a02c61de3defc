#include "platform/win/file_dialog_path.h"

#include <sys/stat.h>

#include "platform/dos/code_page.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/drives.h"

namespace win {
namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// typed as a path of its own, or appended to folder.
std::string Combine(const std::string& folder, const std::string& typed) {
  bool hasDrive = typed.size() >= 2 && typed[1] == ':';
  if (hasDrive || IsSeparator(typed[0]) || folder.empty()) return typed;
  // In a DOS folder a trail byte 0x5C ("表") is no separator.
  if (IsSeparator(folder[0] == '/' ? folder.back() : dos::LastSingleByte(folder)))
    return folder + typed;
  // A folder with no DOS form is a Linux path, in which "\" is part of a name.
  return folder + (folder[0] == '/' ? "/" : "\\") + typed;
}

// After the last separator or drive colon; in a DOS path never at a trail byte.
std::string LastComponent(const std::string& path) {
  size_t start = 0;
  for (size_t i = 0; i < path.size(); i += path[0] == '/' ? 1 : dos::CharLength(path, i))
    if (path[i] == '\\' || path[i] == '/' || path[i] == ':') start = i + 1;
  return path.substr(start);
}

bool HasWildcard(const std::string& text) {
  return text.find_first_of("*?") != std::string::npos;
}

// The place typed names relative to folder. A Linux path is looked up as its DOS path,
// so that its names, too, are found without regard to case when not found exactly.
bool Locate(const std::string& folder, const std::string& typed, dos::ResolvedPath* place) {
  std::string where = Combine(folder, typed);
  if (where[0] == '/') {
    std::string dosPath = dos::DosPathOf(where.c_str());
    if (!dosPath.empty() && dosPath[0] != '/') where = dosPath;
  }
  return dos::ResolvePath(where.c_str(), place) != 0;
}

bool IsFolder(const std::string& host) {
  struct stat info;
  return stat(host.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string DosFormOf(const std::string& host) {
  std::string dosPath = dos::DosPathOf(host.c_str());
  return dosPath.empty() ? host : dosPath;
}

}  // namespace

std::string FolderOfFile(const TypedName& file) {
  std::string folder = file.path.substr(0, file.path.size() - file.title.size());
  bool root = folder.size() <= 1 || (folder.size() == 3 && folder[1] == ':');
  char last = folder[0] == '/' ? folder.back() : dos::LastSingleByte(folder);
  if (!root && (last == '\\' || last == '/')) folder.pop_back();
  return folder;
}

int EnterFolderOfFile(const TypedName& file) {
  std::string folder = FolderOfFile(file);
  if (!dos::ChangeFolder(folder.c_str())) return 0;
  if (folder.size() >= 2 && folder[1] == ':') dos::SelectDrive(dos::DriveOfLetter(folder[0]));
  return 1;
}

TypedName ReadTypedName(const std::string& folder, const std::string& typed,
                        const char* defaultExtension) {
  TypedName result;
  if (typed.empty()) return result;
  dos::ResolvedPath place;
  if (HasWildcard(typed)) {
    // "*.PRO", or "C:\WORK\*.PRO": the folder part, if any, must be an existing folder.
    std::string pattern = LastComponent(typed);
    std::string where = typed.substr(0, typed.size() - pattern.size());
    if (pattern.empty() || HasWildcard(where)) return result;
    if (!Locate(folder, where.empty() ? "." : where, &place) || !IsFolder(place.host))
      return result;
    result.kind = TypedNameKind::Pattern;
    result.path = DosFormOf(place.host);
    result.title = pattern;
    return result;
  }
  if (!Locate(folder, typed, &place)) return result;
  std::string host = place.host;
  bool isFolder = IsFolder(host);
  // Only a file gets the default extension: a folder named WORK is entered, not WORK.txt.
  if (!isFolder && LastComponent(host).find('.') == std::string::npos && defaultExtension &&
      defaultExtension[0] != '\0')
    host += std::string(".") + defaultExtension;
  result.kind = isFolder ? TypedNameKind::Folder : TypedNameKind::File;
  result.path = DosFormOf(host);
  result.title = LastComponent(result.path);
  return result;
}

std::vector<FilterEntry> ParseFilter(const char* filter) {
  std::vector<FilterEntry> entries;
  std::string text = filter ? filter : "";
  size_t at = 0;
  while (at < text.size() && text[at] != '|') {
    size_t bar = text.find('|', at);
    if (bar == std::string::npos) break;
    size_t end = text.find('|', bar + 1);
    if (end == std::string::npos) end = text.size();
    entries.push_back({text.substr(at, bar - at), text.substr(bar + 1, end - bar - 1)});
    at = end + 1;
  }
  return entries;
}

}  // namespace win
