#include "platform/win/file_dialog_path.h"

#include <sys/stat.h>

#include "platform/dos/dos_path.h"

namespace win {
namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// typed as a DOS path of its own, or appended to folder.
std::string Combine(const std::string& folder, const std::string& typed) {
  bool hasDrive = typed.size() >= 2 && typed[1] == ':';
  if (hasDrive || IsSeparator(typed[0]) || folder.empty()) return typed;
  return IsSeparator(folder.back()) ? folder + typed : folder + "\\" + typed;
}

std::string LastComponent(const std::string& path) {
  size_t cut = path.find_last_of("\\/:");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

TypedName ReadTypedName(const std::string& folder, const std::string& typed,
                        const char* defaultExtension) {
  TypedName result;
  if (typed.empty()) return result;
  if (typed.find_first_of("*?") != std::string::npos) {
    result.kind = TypedNameKind::Pattern;
    result.path = typed;
    return result;
  }
  dos::ResolvedPath place;
  if (!dos::ResolvePath(Combine(folder, typed).c_str(), &place)) return result;
  struct stat info;
  bool isFolder = stat(place.host.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  std::string host = place.host;
  if (!isFolder && LastComponent(host).find('.') == std::string::npos && defaultExtension &&
      defaultExtension[0] != '\0')
    host += std::string(".") + defaultExtension;
  std::string dosPath = dos::DosPathOf(host.c_str());
  result.kind = isFolder ? TypedNameKind::Folder : TypedNameKind::File;
  result.path = dosPath.empty() ? host : dosPath;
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
