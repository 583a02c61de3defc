#include "platform/win/profile.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "platform/dos/dos_path.h"
#include "platform/dos/drive_settings.h"
#include "platform/dos/last_error.h"
#include "platform/dos/readable_file.h"
#include "platform/dos/temporary_file.h"

namespace win {
namespace {

std::string Trim(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t\r");
  if (begin == std::string::npos) return "";
  size_t end = text.find_last_not_of(" \t\r");
  return text.substr(begin, end - begin + 1);
}

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The host path of a profile file: a bare name lives in the Windows directory.
std::string ProfilePath(const char* file) {
  if (std::strpbrk(file, "/\\:") == nullptr) return WindowsDirectory() + "/" + file;
  return dos::HostPathOf(file);
}

// The lines of the file at path, without their CR; a missing file has none. False with
// *err set when the file is there and cannot be read, so that it is never taken for an
// empty one.
bool ReadLines(const std::string& path, std::vector<std::string>* lines, std::string* err) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0 && errno == ENOENT) return true;
  int fd = dos::OpenRegularFile(path, err);
  if (fd < 0) return false;
  std::string text;
  char buffer[8192];
  ssize_t n = 0;
  while ((n = read(fd, buffer, sizeof buffer)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  if (n < 0) *err = dos::ErrorText(errno);
  close(fd);
  if (n < 0) return false;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines->push_back(line);
  }
  return true;
}

// The section name of a line "[NAME]"; false when the line is no section line.
bool SectionOf(const std::string& line, std::string* name) {
  std::string trimmed = Trim(line);
  if (trimmed.size() < 2 || trimmed.front() != '[' || trimmed.back() != ']') return false;
  *name = Trim(trimmed.substr(1, trimmed.size() - 2));
  return true;
}

// The key of a line "KEY=VALUE" and its value; false when the line has no "=".
bool EntryOf(const std::string& line, std::string* key, std::string* value) {
  size_t equals = line.find('=');
  if (equals == std::string::npos) return false;
  *key = Trim(line.substr(0, equals));
  *value = Trim(line.substr(equals + 1));
  return true;
}

// Finds key in section: the index of its line, or -1; *sectionEnd gets the index after
// the section's last entry (-1 when the section is missing).
int FindEntry(const std::vector<std::string>& lines, const char* section, const char* key,
              int* sectionEnd) {
  bool inSection = false;
  *sectionEnd = -1;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string name, entryKey, value;
    if (SectionOf(lines[i], &name)) {
      inSection = SameName(name, section);
      if (inSection) *sectionEnd = static_cast<int>(i) + 1;
      continue;
    }
    if (!inSection) continue;
    if (!Trim(lines[i]).empty()) *sectionEnd = static_cast<int>(i) + 1;
    if (EntryOf(lines[i], &entryKey, &value) && SameName(entryKey, key)) return static_cast<int>(i);
  }
  return -1;
}

// Decimal digits with an optional sign; what follows them is ignored. A value beyond
// the range of int saturates, so that it stays out of any range a caller tests.
int ToInt(const std::string& value) {
  const char* text = value.c_str();
  bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  long long number = 0;
  for (; std::isdigit(static_cast<unsigned char>(*text)); ++text) {
    number = number * 10 + (*text - '0');
    if (number > INT_MAX) number = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) number = -number;
  if (number > INT_MAX) return INT_MAX;
  if (number < INT_MIN) return INT_MIN;
  return static_cast<int>(number);
}

// Makes every missing folder of path.
void MakeFolders(const std::string& path) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1))
    mkdir(path.substr(0, slash).c_str(), 0755);
  mkdir(path.c_str(), 0755);
}

// Writes text into a new file beside path, which then takes path's place whole.
bool ReplaceFile(const std::string& path, const std::string& text, std::string* err) {
  dos::NewFileBeside file;
  if (!file.Create(path, 0644, err)) return false;
  int fd = file.descriptor();
  bool ok = fchmod(fd, 0644) == 0;
  size_t done = 0;
  while (ok && done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    if (n > 0) done += static_cast<size_t>(n);
  }
  if (!ok) {
    *err = dos::ErrorText(errno);
    return false;
  }
  // Placed with a temporary's mark left (*err says so) counts as a failure to report.
  return file.Place(err) && err->empty();
}

// Takes the lock of folder, so that writers of its files take turns: the folder itself
// is locked, so no lock file is ever left in it. -1 when it cannot be had, and the writer
// then goes on alone.
int LockFolder(const std::string& folder) {
  int lock = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lock >= 0 && flock(lock, LOCK_EX) != 0) {
    close(lock);
    return -1;
  }
  return lock;
}

// Sets key of section in the file at path; 0 with *err set when the file cannot be read
// (it is then left as it is) or written.
int WriteEntry(const std::string& path, const char* section, const char* key, const char* text,
               std::string* err) {
  if (!dos::ClearStaleTemporariesBeside(path, err)) return 0;
  std::vector<std::string> lines;
  if (!ReadLines(path, &lines, err)) {
    *err = "cannot be read, so not written: " + *err;
    return 0;
  }
  int sectionEnd;
  int index = FindEntry(lines, section, key, &sectionEnd);
  std::string entry = std::string(key) + "=" + text;
  if (index >= 0) {
    lines[index] = entry;
  } else if (sectionEnd >= 0) {
    lines.insert(lines.begin() + sectionEnd, entry);
  } else {
    if (!lines.empty() && !Trim(lines.back()).empty()) lines.push_back("");
    lines.push_back(std::string("[") + section + "]");
    lines.push_back(entry);
  }
  std::ostringstream out;
  for (const std::string& line : lines) out << line << "\r\n";
  return ReplaceFile(path, out.str(), err) ? 1 : 0;
}

}  // namespace

std::string WindowsDirectory() {
  return dos::ConfigurationFolder();  // VORLAN.INI's folder, where the drives are read too
}

int GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* file) {
  std::string path = ProfilePath(file), err;
  std::vector<std::string> lines;
  // A file that cannot be read gives the default; its writer refuses to write over it.
  dos::ClearStaleTemporariesBeside(path, &err);
  if (!ReadLines(path, &lines, &err)) return defaultValue;
  int sectionEnd;
  int index = FindEntry(lines, section, key, &sectionEnd);
  if (index < 0) return defaultValue;
  std::string entryKey, value;
  EntryOf(lines[index], &entryKey, &value);
  return ToInt(value);
}

int WritePrivateProfileString(const char* section, const char* key, const char* text,
                              const char* file, std::string* err) {
  std::string why;
  if (!err) err = &why;
  std::string path = ProfilePath(file);
  if (path.empty() || path.find('/') == std::string::npos) {
    *err = "Invalid drive specification";
    return 0;
  }
  // Launchers closing at the same moment take turns, so that no key is lost.
  size_t slash = path.rfind('/');
  std::string folder = path.substr(0, slash);
  MakeFolders(folder);
  int lock = LockFolder(folder);
  int result = WriteEntry(path, section, key, text, err);
  // The lock file of earlier versions goes, now that the folder is the lock.
  if (lock >= 0) unlink((folder + "/." + path.substr(slash + 1) + ".lock").c_str());
  if (lock >= 0) close(lock);
  return result;
}

}  // namespace win
