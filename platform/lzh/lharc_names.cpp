#include "platform/lzh/lharc_names.h"

#include <map>

#include "platform/dos/ascii_case.h"
#include "platform/dos/code_page.h"
#include "platform/dos/dos_path.h"

namespace lzh {
namespace {

// name with '\\' made '/' and a to z made A to Z; in code page text (codePage) the second
// byte of a double-byte character is left as it is.
std::string Folded(const std::string& name, bool codePage) {
  std::string folded = name;
  for (size_t i = 0; i < folded.size();) {
    size_t length = codePage ? dos::CharLength(folded, i) : 1;
    if (length == 1) folded[i] = folded[i] == '\\' ? '/' : dos::UpperAscii(folded[i]);
    i += length;
  }
  return folded;
}

std::string CurrentHostFolder() {
  return dos::HostPathOf(".");
}

}  // namespace

int HasExtension(const std::string& name) {
  size_t last = name.find_last_of("\\/");
  std::string tail = last == std::string::npos ? name : name.substr(last + 1);
  // A drive prefix is dropped only when no separator was found: "C:.." is judged as ".." and gives
  // 0, "C:A.LZH" gives 1.
  if (tail.size() >= 2 && tail[1] == ':' && last == std::string::npos) tail = tail.substr(2);
  return tail.find('.') != std::string::npos && tail != "." && tail != ".." ? 1 : 0;
}

std::string FindHostPath(const std::string& name) {
  if (name.empty()) return "";
  std::string dosName, err;
  if (name[0] != '/') {
    // A name from the command line, in the locale's encoding; the DOS side reads it in
    // the code page.
    if (!dos::HostToDos(name, &dosName, &err)) return "";
    return dos::HostPathOf(dosName.c_str());
  }
  // A Linux path is taken as written by the drive layer; its DOS form is looked up
  // the FAT way.
  std::string dosForm = dos::DosPathOf(name.c_str());
  std::string host = dosForm.empty() ? "" : dos::HostPathOf(dosForm.c_str());
  return host.empty() ? name : host;
}

std::string Printable(std::string text) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return text;
}

bool HostNameOf(const std::string& stored, bool codePage, std::string* host, std::string* err) {
  if (!codePage) return host->assign(stored), true;
  return dos::DosToHost(stored, host, err);
}

bool StoredNameOf(const std::string& hostName, std::string* stored, std::string* err) {
  return dos::HostToDos(hostName, stored, err);
}

bool MemberNameOf(const std::string& hostPath, std::string* name, std::string* err) {
  std::string here = CurrentHostFolder();
  if (!here.empty()) {
    std::string prefix = here == "/" ? "/" : here + "/";
    if (hostPath.compare(0, prefix.size(), prefix) == 0 && hostPath.size() > prefix.size())
      return StoredNameOf(hostPath.substr(prefix.size()), name, err);
  }
  size_t slash = hostPath.rfind('/');
  return StoredNameOf(slash == std::string::npos ? hostPath : hostPath.substr(slash + 1), name,
                      err);
}

int SameMemberName(const std::string& a, const std::string& b, bool codePage) {
  return a.size() == b.size() && Folded(a, codePage) == Folded(b, codePage) ? 1 : 0;
}

std::vector<int> MatchMembers(const std::vector<std::string>& oldNames,
                              const std::vector<std::string>& newNames) {
  std::vector<int> replaces(newNames.size(), -1);
  std::vector<bool> taken(oldNames.size(), false);
  std::map<std::string, int> exact;
  for (size_t m = oldNames.size(); m-- > 0;) exact[oldNames[m]] = static_cast<int>(m);
  for (size_t n = 0; n < newNames.size(); ++n) {
    auto found = exact.find(newNames[n]);
    if (found == exact.end()) continue;
    replaces[n] = found->second;
    taken[found->second] = true;
  }
  // The members of each name without regard to case, in archive order; each taken from
  // the front, so the first one no other new name replaces is found at once.
  std::map<std::string, std::vector<int>> alike;
  for (size_t n = 0; n < newNames.size(); ++n)
    if (replaces[n] < 0) alike.emplace(Folded(newNames[n], true), std::vector<int>());
  for (size_t m = 0; m < oldNames.size(); ++m) {
    auto found = alike.find(Folded(oldNames[m], true));
    if (found != alike.end() && !taken[m]) found->second.push_back(static_cast<int>(m));
  }
  std::map<std::string, size_t> next;  // how far each list is used
  for (size_t n = 0; n < newNames.size(); ++n) {
    if (replaces[n] >= 0) continue;
    std::string folded = Folded(newNames[n], true);
    const std::vector<int>& members = alike[folded];
    size_t& at = next[folded];
    if (at < members.size()) replaces[n] = members[at++];
  }
  return replaces;
}

}  // namespace lzh
