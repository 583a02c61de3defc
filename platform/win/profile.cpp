#include "platform/win/profile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/dos/dos_path.h"
#include "platform/dos/drive_settings.h"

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

std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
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

// Writes text into a new file beside path and renames it over path.
int ReplaceFile(const std::string& path, const std::string& text) {
  size_t slash = path.rfind('/');
  std::string folder = path.substr(0, slash);
  std::string temp = folder + "/." + path.substr(slash + 1) + ".XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) return 0;
  bool ok = fchmod(fd, 0644) == 0;
  size_t done = 0;
  while (ok && done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0)
      ok = false;
    else
      done += static_cast<size_t>(n);
  }
  ok = fsync(fd) == 0 && ok;
  ok = close(fd) == 0 && ok;
  if (ok && rename(temp.c_str(), path.c_str()) == 0) return 1;
  unlink(temp.c_str());
  return 0;
}

// Takes the lock file lockPath (made when missing), so that writers take turns; -1 when
// it cannot be had, and the writer then goes on alone. The holder removes it when done
// (Unlock), so that none is left behind: a writer that waited on a lock file removed
// meanwhile finds it gone or replaced, and takes the one that stands now.
int Lock(const std::string& lockPath) {
  for (int tries = 0; tries < 1000; ++tries) {
    int lock = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock < 0) return -1;
    struct stat held, named;
    if (flock(lock, LOCK_EX) != 0 || fstat(lock, &held) != 0) {
      close(lock);
      return -1;
    }
    if (stat(lockPath.c_str(), &named) == 0 && named.st_ino == held.st_ino &&
        named.st_dev == held.st_dev)
      return lock;
    close(lock);
  }
  return -1;
}

// Removes the lock file while it is still held, then lets it go.
void Unlock(const std::string& lockPath, int lock) {
  if (lock < 0) return;
  unlink(lockPath.c_str());
  close(lock);
}

}  // namespace

std::string WindowsDirectory() {
  return dos::ConfigurationFolder();  // VORLAN.INI's folder, where the drives are read too
}

int GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* file) {
  std::vector<std::string> lines = ReadLines(ProfilePath(file));
  int sectionEnd;
  int index = FindEntry(lines, section, key, &sectionEnd);
  if (index < 0) return defaultValue;
  std::string entryKey, value;
  EntryOf(lines[index], &entryKey, &value);
  return ToInt(value);
}

int WritePrivateProfileString(const char* section, const char* key, const char* text,
                              const char* file) {
  std::string path = ProfilePath(file);
  if (path.empty() || path.find('/') == std::string::npos) return 0;
  // Launchers closing at the same moment take turns, so that no key is lost.
  size_t slash = path.rfind('/');
  MakeFolders(path.substr(0, slash));
  std::string lockPath = path.substr(0, slash) + "/." + path.substr(slash + 1) + ".lock";
  int lock = Lock(lockPath);

  std::vector<std::string> lines = ReadLines(path);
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
  int result = ReplaceFile(path, out.str());
  Unlock(lockPath, lock);
  return result;
}

}  // namespace win
