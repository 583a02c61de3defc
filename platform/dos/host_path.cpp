/*
 * Splits and rebuilds path text to convert between host paths and DOS folder forms; only the name
 * lookup at the end goes to the disk. A path in normal form is matched to a drive, and the
 * remainder becomes the folder form. HostPathBelow turns that form back into a host path, so the
 * two directions must agree.
 */
#include "platform/dos/host_path.h"

#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "platform/dos/ascii_case.h"
#include "platform/dos/code_page.h"
#include "platform/dos/drives.h"
#include "platform/dos/folder_index.h"

namespace dos {

std::string NormalHostPath(const std::string& path) {
  std::vector<std::string> parts;
  size_t i = 0;
  while (i < path.size()) {
    size_t end = path.find('/', i);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(i, end - i);
    if (part == "..") {
      // At the top there is nothing to take off, so "/a/../../b" gives "/b".
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    i = end + 1;
  }
  if (parts.empty()) return "/";
  std::string out;
  for (const std::string& part : parts) out += "/" + part;
  return out;
}

int LongestPrefixDrive(const std::string roots[], const std::string& host, std::string* rest) {
  int best = -1;
  size_t bestLength = 0;
  for (int d = 0; d < DriveCount; ++d) {
    const std::string& root = roots[d];
    if (root.empty()) continue;
    // "/" counts as length 0, so it matches every absolute path but loses to any longer root.
    size_t length = root == "/" ? 0 : root.size();
    // The match must end at a component boundary: root "/a/b" takes "/a/b/c" but not "/a/bc".
    bool isPrefix = host.compare(0, length, root == "/" ? "" : root) == 0 &&
                    (host.size() == length || host[length] == '/');
    if (!isPrefix) continue;
    // Strictly longer, so of two drives with the same root the lower index wins.
    if (best < 0 || length > bestLength) {
      best = d;
      bestLength = length;
    }
  }
  if (best >= 0 && rest) {
    *rest = host.substr(bestLength);
    if (*rest == "/") rest->clear();
  }
  return best;
}

std::vector<std::string> DosComponents(std::string_view text) {
  std::vector<std::string> parts;
  std::string part;
  for (size_t i = 0; i < text.size();) {
    size_t length = CharLength(text, i);
    if (length == 1 && (text[i] == '\\' || text[i] == '/')) {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part.append(text.substr(i, length));
    }
    i += length;
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

std::string HostPathBelow(const std::string& root, const std::string& folder) {
  // A leading "/" marks the Linux path that FolderFormOf falls back to; DOS forms begin with a
  // backslash.
  if (!folder.empty() && folder[0] == '/') return folder;
  std::string out = root == "/" ? "" : root;
  for (const std::string& name : DosComponents(folder)) {
    std::string host, err;
    // The drive table's folders were made from host names, so each name has its form.
    out += "/" + (DosToHost(name, &host, &err) ? host : name);
  }
  return out.empty() ? "/" : out;
}

bool DosFolderOf(const std::string& rest, std::string* out) {
  std::string folder;
  // Starts at 1 to skip the leading slash; an empty rest never enters the loop and yields the
  // root.
  for (size_t i = 1; i <= rest.size();) {
    size_t end = std::min(rest.find('/', i), rest.size());
    std::string name, err;
    if (!HostToDos(rest.substr(i, end - i), &name, &err)) return false;
    folder += "\\" + name;
    i = end + 1;
  }
  *out = folder.empty() ? "\\" : folder;
  return true;
}

std::string FolderFormOf(const std::string& root, const std::string& rest) {
  std::string folder;
  if (rest.find('\\') == std::string::npos && DosFolderOf(rest, &folder)) return folder;
  // With root "/" the sum begins with "//", which the normal form reduces to one slash.
  return NormalHostPath(root + rest);
}

std::string FindOnDisk(const std::string& folder, const std::string& name) {
  struct stat info;
  std::string exact = (folder == "/" ? "" : folder) + "/" + name;
  // lstat does not follow links, so a dangling symbolic link still counts as an existing name.
  if (lstat(exact.c_str(), &info) == 0) return name;
  // A name not there as written (often a new one) is looked for in the folder's names,
  // read once and kept while the folder does not change.
  FolderLookup lookup;
  return lookup.FindIgnoringCase(folder, name);
}

}  // namespace dos
