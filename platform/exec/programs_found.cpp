#include "platform/exec/programs_found.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <string_view>

namespace win {

namespace {

// The file: a first line naming the format, a line for each word ("F", then its texts,
// its kind and its file's stamp) followed by a line for each folder searched for it
// ("S", the folder, its stamp), and a last line with the number of words, so that a file
// cut short is known. Fields are parted by tabs; a stamp is nine numbers.
constexpr std::string_view Heading = "vorlan programs found 1";
constexpr off_t MostFileBytes = 1 << 20;

std::string StampText(const dos::EntryStamp& stamp) {
  char text[256];
  snprintf(
      text, sizeof text, "%llu %llu %llu %lld %lld %ld %lld %ld %d",
      static_cast<unsigned long long>(stamp.device), static_cast<unsigned long long>(stamp.inode),
      static_cast<unsigned long long>(stamp.mode), static_cast<long long>(stamp.size),
      static_cast<long long>(stamp.modified.tv_sec), stamp.modified.tv_nsec,
      static_cast<long long>(stamp.changed.tv_sec), stamp.changed.tv_nsec, stamp.settled ? 1 : 0);
  return text;
}

// Reads one number of a stamp from *at, after a blank unless it is the first; false
// when there is none (an unsigned number takes no sign).
template <typename Number>
bool TakeNumber(const char** at, const char* end, bool first, Number* number) {
  if (!first && (*at == end || *(*at)++ != ' ')) return false;
  auto [next, error] = std::from_chars(*at, end, *number);
  if (error != std::errc() || next == *at) return false;
  *at = next;
  return true;
}

// Reads the nine numbers of a stamp, as StampText writes them; false when text is
// anything else.
bool ParseStamp(std::string_view text, dos::EntryStamp* stamp) {
  const char* at = text.data();
  const char* end = text.data() + text.size();
  unsigned long long device, inode, mode;
  long long size, modified, modifiedNs, changed, changedNs;
  int settled;
  if (!TakeNumber(&at, end, true, &device) || !TakeNumber(&at, end, false, &inode) ||
      !TakeNumber(&at, end, false, &mode) || !TakeNumber(&at, end, false, &size) ||
      !TakeNumber(&at, end, false, &modified) || !TakeNumber(&at, end, false, &modifiedNs) ||
      !TakeNumber(&at, end, false, &changed) || !TakeNumber(&at, end, false, &changedNs) ||
      !TakeNumber(&at, end, false, &settled) || at != end) {
    return false;
  }
  constexpr long long Second = 1000000000;
  if (mode > 0177777 || size < 0 || modifiedNs < 0 || modifiedNs >= Second || changedNs < 0 ||
      changedNs >= Second || (settled != 0 && settled != 1)) {
    return false;
  }
  stamp->device = static_cast<dev_t>(device);
  stamp->inode = static_cast<ino_t>(inode);
  stamp->mode = static_cast<mode_t>(mode);
  stamp->size = static_cast<off_t>(size);
  stamp->modified = {static_cast<time_t>(modified), static_cast<long>(modifiedNs)};
  stamp->changed = {static_cast<time_t>(changed), static_cast<long>(changedNs)};
  stamp->settled = settled == 1;
  return true;
}

bool Plain(const std::string& text) {
  return text.find_first_of("\t\r\n") == std::string::npos;
}

bool Writable(const FoundBefore& found) {
  if (!Plain(found.word) || !Plain(found.pathVariable) || !Plain(found.current) ||
      !Plain(found.beside) || !Plain(found.program.host) || found.searched.empty()) {
    return false;
  }
  for (const auto& [folder, stamp] : found.searched) {
    if (!Plain(folder)) return false;
  }
  return true;
}

std::string FileText(const std::vector<FoundBefore>& found) {
  std::string text(Heading);
  text += '\n';
  size_t words = 0;
  for (const FoundBefore& before : found) {
    if (!Writable(before)) continue;
    ++words;
    text += "F\t" + before.word + '\t' + before.pathVariable + '\t' + before.current + '\t' +
            before.beside + '\t' + std::to_string(static_cast<int>(before.program.kind)) + '\t' +
            (before.program.dosBox ? "1" : "0") + '\t' + before.program.host + '\t' +
            StampText(before.file) + '\n';
    for (const auto& [folder, stamp] : before.searched) {
      text += "S\t" + folder + '\t' + StampText(stamp) + '\n';
    }
  }
  return text + "end " + std::to_string(words) + '\n';
}

// The tab-parted fields of line into fields; false when there are not exactly count.
template <size_t count>
bool Split(std::string_view line, std::string_view (&fields)[count]) {
  for (size_t i = 0; i < count; ++i) {
    size_t tab = i + 1 < count ? line.find('\t') : line.size();
    if (tab == std::string_view::npos) return false;
    fields[i] = line.substr(0, tab);
    line.remove_prefix(i + 1 < count ? tab + 1 : tab);
  }
  return fields[count - 1].find('\t') == std::string_view::npos;
}

// A word's line ("F" and eight fields) into *before; false when it is not one.
bool ParseWord(std::string_view line, FoundBefore* before) {
  std::string_view fields[9];
  if (!Split(line, fields) || fields[0] != "F" || fields[1].empty() || fields[7].empty())
    return false;
  if (fields[5] != "0" && fields[5] != "1" && fields[5] != "2") return false;
  if (fields[6] != "0" && fields[6] != "1") return false;
  before->word = fields[1];
  before->pathVariable = fields[2];
  before->current = fields[3];
  before->beside = fields[4];
  before->program.kind = static_cast<ProgramKind>(fields[5][0] - '0');
  before->program.dosBox = fields[6] == "1";
  before->program.host = fields[7];
  before->program.error = 0;
  return ParseStamp(fields[8], &before->file);
}

// The words of text, those of the same lookup as like alone unless like is nullptr (the
// others are only counted, so a look for one lookup costs little more than reading the
// file); false when text is not a whole file of the format.
bool Parse(std::string_view text, const FoundBefore* like, std::vector<FoundBefore>* found) {
  if (text.substr(0, Heading.size()) != Heading || text.substr(Heading.size(), 1) != "\n")
    return false;
  text.remove_prefix(Heading.size() + 1);
  size_t words = 0;
  bool taking = false, folders = true;  // the word before has its folders
  std::string prefix = like ? "F\t" + like->word + '\t' + like->pathVariable + '\t' +
                                  like->current + '\t' + like->beside + '\t'
                            : "";
  while (!text.empty()) {
    size_t end = text.find('\n');
    if (end == std::string_view::npos) return false;  // cut short
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (line.find('\r') != std::string_view::npos) return false;  // never written
    if (line.substr(0, 2) == "S\t") {
      if (words == 0) return false;
      folders = true;
      if (!taking) continue;
      std::string_view fields[3];
      dos::EntryStamp stamp;
      if (!Split(line, fields) || !ParseStamp(fields[2], &stamp)) return false;
      found->back().searched.emplace_back(std::string(fields[1]), stamp);
    } else if (line.substr(0, 2) == "F\t") {
      if (!folders) return false;
      ++words;
      folders = false;
      taking = line.substr(0, prefix.size()) == prefix;
      if (!taking) continue;
      found->emplace_back();
      if (!ParseWord(line, &found->back())) return false;
    } else {
      return line == "end " + std::to_string(words) && text.empty() && folders;
    }
  }
  return false;
}

// Whether info is of something of the user's own that nobody else may write.
bool OwnAndClosed(const struct stat& info) {
  return info.st_uid == geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::string FolderOf(const std::string& file) {
  size_t slash = file.rfind('/');
  return slash == 0 ? "/" : file.substr(0, slash);
}

// Makes folder and those above it that are missing, for the user alone.
bool MakeFolders(const std::string& folder) {
  if (mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) return true;
  if (errno != ENOENT) return false;
  size_t slash = folder.rfind('/');
  if (slash == 0 || slash == std::string::npos || !MakeFolders(folder.substr(0, slash)))
    return false;
  return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

bool WriteAll(int fd, const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::string ProgramsFoundFile() {
  const char* cache = getenv("XDG_CACHE_HOME");
  if (cache && cache[0] == '/') return std::string(cache) + "/vorlan/programs-found";
  const char* home = getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.cache/vorlan/programs-found";
  return "";
}

bool ReadProgramsFound(const std::string& file, const FoundBefore* like,
                       std::vector<FoundBefore>* found) {
  if (file.empty()) return false;
  int fd = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info, folder;
  std::string text;
  bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && OwnAndClosed(info) &&
            info.st_size <= MostFileBytes && stat(FolderOf(file).c_str(), &folder) == 0 &&
            OwnAndClosed(folder);
  if (ok) {
    text.resize(static_cast<size_t>(info.st_size));
    ssize_t got = pread(fd, text.data(), text.size(), 0);
    ok = got == info.st_size;
  }
  close(fd);
  std::vector<FoundBefore> read;
  if (!ok || !Parse(text, like, &read)) return false;
  *found = std::move(read);
  return true;
}

bool WriteProgramsFound(const std::string& file, const std::vector<FoundBefore>& found) {
  if (file.empty()) return false;
  std::string folder = FolderOf(file);
  if (!MakeFolders(folder)) return false;
  std::string temp = file + ".XXXXXX";
  int fd = mkostemp(temp.data(), O_CLOEXEC);  // made for the user alone (0600)
  if (fd < 0) return false;
  bool ok = WriteAll(fd, FileText(found));
  ok = close(fd) == 0 && ok;
  if (ok && rename(temp.c_str(), file.c_str()) == 0) return true;
  unlink(temp.c_str());
  return false;
}

}  // namespace win
