#include "platform/dos/drive_settings.h"

#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos/ascii_case.h"
#include "platform/dos/last_error.h"
#include "platform/dos/readable_file.h"

namespace dos {

namespace {

// The bytes of host file host, "" when it is missing or cannot be read (then *err, when
// not null, tells why). Read with the system's calls, not a stream, which would set up
// the C++ locale in every program start (doscmd's among them) for this one small file.
std::string ContentsOf(const std::string& host, std::string* err) {
  std::string contents, why;
  struct stat info;
  if (stat(host.c_str(), &info) != 0 && errno == ENOENT) return contents;
  int fd = OpenRegularFile(host, &why);
  ssize_t got = 0;
  char buffer[4096];
  while (fd >= 0 && (got = read(fd, buffer, sizeof buffer)) != 0) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    contents.append(buffer, static_cast<size_t>(got));
  }
  if (got < 0) why = ErrorText(errno);
  if (fd >= 0) close(fd);
  if (fd >= 0 && got == 0) return contents;
  if (err) *err = why;
  return "";  // a file read in part is not its entries
}

std::string Trimmed(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t\r");
  if (begin == std::string::npos) return "";
  return text.substr(begin, text.find_last_not_of(" \t\r") - begin + 1);
}

}  // namespace

const char* const DriveSettingsName = "VORLAN.INI [DRIVES]";

std::string ConfigurationFolder() {
  const char* config = getenv("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] == '/') return std::string(config) + "/vorlan";
  const char* home = getenv("HOME");
  return std::string(home != nullptr ? home : "") + "/.config/vorlan";
}

std::vector<std::string> DriveSettings(std::string* err) {
  std::vector<std::string> entries;
  std::string contents = ContentsOf(ConfigurationFolder() + "/VORLAN.INI", err);
  bool inSection = false;
  for (size_t at = 0; at < contents.size();) {
    size_t end = contents.find('\n', at);
    if (end == std::string::npos) end = contents.size();
    std::string text = Trimmed(contents.substr(at, end - at));
    at = end + 1;
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
      inSection = SameIgnoringCase(Trimmed(text.substr(1, text.size() - 2)), "DRIVES");
    } else if (inSection && !text.empty() && text[0] != ';') {
      size_t equals = text.find('=');  // "C = /home/me/dos" as profile files allow it
      if (equals != std::string::npos)
        text = Trimmed(text.substr(0, equals)) + "=" + Trimmed(text.substr(equals + 1));
      entries.push_back(text);
    }
  }
  return entries;
}

}  // namespace dos
