// Fuzz target: doscmd's batch files, with program starts stubbed (a program that is
// found is recorded, never started). The input: a mode byte, the parameters %1 to %9
// as one line of blank-separated words, then the batch file's bytes.
// - Every line's replacement equals a plain model of %0 to %9, %%, %NAME% and a lone %.
// - Mode even: each line of the input becomes "REM line" in the batch file; what the
//   interpreter echoes must be exactly those lines as a plain model of the file reads
//   them (CR dropped, Ctrl-Z ends the file, LF ends a line, a NUL its text), parameters
//   replaced.
// - Mode odd: the bytes are the batch file's lines, each run as a line of its own
//   (internal commands on a sandbox of drives, with their messages and questions); after
//   each, the host working folder is the current drive's current folder, every drive's
//   folder is a folder on it, nothing outside the drives changed, every file holds the
//   bytes of some file before the line, or of some joined (files are copied, joined,
//   deleted and renamed, never cut short or mixed), and the read-only file's bytes are still there.
//   Redirections and joins ("<", ">", "|", "+") are taken out of these lines, since they make new
//   bytes.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/dos/code_page.h"
#include "platform/dos/drives.h"
#include "platform/doscmd/batch_run.h"
#include "platform/doscmd/command_line.h"
#include "platform/exec/process_start.h"

// The seam: these take the place of the real program start, which is not linked.
namespace win {

std::vector<std::vector<std::string>> startedPrograms;

unsigned StartProgram(const std::vector<std::string>& argv, StartMode, const ChildSetup&,
                      std::string*) {
  startedPrograms.push_back(argv);
  return 0;
}

unsigned StartWatchedProgram(const std::vector<std::string>& argv, const ChildSetup&, int* ended,
                             std::string*) {
  startedPrograms.push_back(argv);
  *ended = -1;
  return 0;
}

unsigned RunProgram(const std::vector<std::string>& argv, ProgramEnd* end, const ChildSetup&,
                    std::string*) {
  startedPrograms.push_back(argv);
  *end = ProgramEnd();
  return 0;
}

}  // namespace win

namespace {

fuzz::Sandbox* sandbox;
std::string batchFile;  // A:\FUZZ.BAT; only REM lines run from it
const char Canary[] = "outside the drives";
const char Letters[] = "ABZ";
const char ReadOnlyBytes[] = "read only";

std::string ModelReplace(const std::string& line, const std::vector<std::string>& parameters) {
  std::string out;
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] != '%') {
      out += line[i++];
    } else if (i + 1 == line.size()) {
      ++i;
    } else if (line[i + 1] == '%') {
      out += '%';
      i += 2;
    } else if (line[i + 1] >= '0' && line[i + 1] <= '9') {
      unsigned n = static_cast<unsigned>(line[i + 1] - '0');
      if (n < parameters.size()) out += parameters[n];
      i += 2;
    } else {
      size_t close = line.find('%', i + 1);
      if (close == std::string::npos) {
        ++i;  // a lone % is dropped
        continue;
      }
      std::string name = line.substr(i + 1, close - i - 1);
      for (char& c : name) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
      const char* value = getenv(name.c_str());
      if (value != nullptr) out += value;
      i = close + 1;
    }
  }
  return out;
}

// The lines of a batch file as DOS reads its text; a NUL ends the text of its line.
std::vector<std::string> ModelLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string line;
  bool textEnded = false;
  for (char c : bytes) {
    if (c == '\x1a') break;
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
      textEnded = false;
    } else if (c == '\0') {
      textEnded = true;
    } else if (c != '\r' && !textEnded) {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Standard output into a file while a batch runs.
class CapturedOutput {
 public:
  CapturedOutput() : path_(sandbox->Outside() + "/stdout") {
    fflush(stdout);
    saved_ = dup(1);
    int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 1);
    close(fd);
  }
  std::string Stop() {
    fflush(stdout);
    dup2(saved_, 1);
    close(saved_);
    return fuzz::ReadHostFile(path_);
  }

 private:
  std::string path_;
  int saved_;
};

void CheckEchoedLines(const std::string& body, const std::vector<std::string>& parameters) {
  std::string file;
  size_t start = 0;
  while (start <= body.size()) {
    size_t end = body.find('\n', start);
    if (end == std::string::npos) end = body.size();
    file += "REM " + body.substr(start, end - start) + "\n";
    start = end + 1;
  }
  fuzz::WriteHostFile(batchFile, file);
  std::string expected;
  for (const std::string& line : ModelLines(file)) {
    std::string text = ModelReplace(line, parameters);
    size_t first = text.find_first_not_of(" \t");
    // Batch text is code page text; the console shows it in the locale's encoding.
    expected += "\nA:\\>" + dos::ShownOnHost(text.substr(first)) + "\n";
  }
  doscmd::BatchState state;
  CapturedOutput output;
  doscmd::RunBatchFile(batchFile, parameters, &state);
  std::string shown = output.Stop();
  if (state.failed || shown != expected) {
    fuzz::Fail("the batch file\n%s\nechoed\n%s\nexpected\n%s", fuzz::Printable(file).c_str(),
               fuzz::Printable(shown).c_str(), fuzz::Printable(expected).c_str());
  }
}

std::string RealPath(const std::string& path) {
  char real[PATH_MAX];
  return realpath(path.c_str(), real) ? real : "";
}

// The host folder of a drive's current folder ("\WORK", or a Linux path for a folder
// whose names hold a backslash).
std::string HostOfFolder(int drive) {
  std::string folder = dos::DriveFolder(drive);
  if (folder[0] == '/') return folder;
  std::string host = dos::DriveRoot(drive) + (folder == "\\" ? "" : folder);
  for (char& c : host) c = c == '\\' ? '/' : c;
  return host;
}

void CheckDrives(const std::string& line) {
  const char* l = line.c_str();
  int current = dos::CurrentDrive();
  char cwd[PATH_MAX];
  std::string host = HostOfFolder(current);
  if (!getcwd(cwd, sizeof cwd) || RealPath(cwd) != RealPath(host))
    fuzz::Fail("after \"%s\" the working folder is not %s", l, host.c_str());
  for (int d = 0; d < dos::DriveCount; ++d) {
    if (!dos::DriveExists(d)) continue;
    std::string root = dos::DriveRoot(d), folder = HostOfFolder(d);
    struct stat info;
    std::string real = RealPath(folder);
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        real.compare(0, root.size(), root) != 0)
      fuzz::Fail("after \"%s\" drive %c: is in %s", l, 'A' + d, folder.c_str());
  }
  if (fuzz::ReadHostFile(sandbox->Outside() + "/CANARY.TXT") != Canary)
    fuzz::Fail("after \"%s\" a file outside the drives changed", l);
  for (const std::vector<std::string>& argv : win::startedPrograms) {
    struct stat info;
    if (argv.empty() || stat(argv[0].c_str(), &info) != 0)
      fuzz::Fail("\"%s\" started a program that is no file", l);
  }
}

// Every file on the drives, host path to bytes.
std::map<std::string, std::string> FilesOnDrives() {
  std::map<std::string, std::string> files;
  std::vector<std::string> folders;
  for (char letter : std::string(Letters)) folders.push_back(sandbox->Root(letter));
  while (!folders.empty()) {
    std::string folder = folders.back();
    folders.pop_back();
    DIR* dir = opendir(folder.c_str());
    if (!dir) continue;
    while (struct dirent* entry = readdir(dir)) {
      std::string name = entry->d_name, path = folder + "/" + name;
      struct stat info;
      if (name == "." || name == ".." || lstat(path.c_str(), &info) != 0) continue;
      if (S_ISDIR(info.st_mode)) folders.push_back(path);
      if (S_ISREG(info.st_mode)) files[path] = fuzz::ReadHostFile(path);
    }
    closedir(dir);
  }
  return files;
}

// Whether bytes are what COPY makes of files joined (a wildcard source onto one file):
// the text of files before, each up to its Ctrl-Z, one after the other, and a Ctrl-Z.
bool IsJoinOf(const std::string& bytes, const std::set<std::string>& contents) {
  if (bytes.empty() || bytes.back() != '\x1a') return false;
  size_t size = bytes.size() - 1;
  std::vector<bool> reached(size + 1, false);
  reached[0] = true;
  for (size_t at = 0; at < size; ++at) {
    if (!reached[at]) continue;
    for (const std::string& content : contents) {
      std::string text = content.substr(0, content.find('\x1a'));
      if (!text.empty() && bytes.compare(at, text.size(), text) == 0 && at + text.size() <= size)
        reached[at + text.size()] = true;
    }
  }
  return reached[size];
}

// COPY, DEL and REN copy, join, delete and rename files, and nothing else: every file
// after a line holds the bytes of a file before it, or of files before it joined, and the
// read-only file's bytes stay.
void CheckFilesKept(const std::string& line, const std::map<std::string, std::string>& before) {
  std::set<std::string> contents;
  for (const auto& file : before) contents.insert(file.second);
  bool readOnlyKept = !contents.count(ReadOnlyBytes);
  for (const auto& file : FilesOnDrives()) {
    if (!contents.count(file.second) && !IsJoinOf(file.second, contents) &&
        file.first.find("/.") == std::string::npos)
      fuzz::Fail("after \"%s\" %s holds bytes no file held: %s", fuzz::Printable(line).c_str(),
                 file.first.c_str(), fuzz::Printable(file.second).c_str());
    readOnlyKept = readOnlyKept || file.second == ReadOnlyBytes;
  }
  if (!readOnlyKept) fuzz::Fail("after \"%s\" the read-only file is gone", line.c_str());
}

void CheckCommands(const std::string& body, const std::vector<std::string>& parameters) {
  auto withoutNewBytes = [](std::string text) {
    for (char& c : text) c = strchr("<>|+", c) != nullptr ? ' ' : c;
    return text;
  };
  std::vector<std::string> kept;
  for (const std::string& parameter : parameters) kept.push_back(withoutNewBytes(parameter));
  doscmd::BatchState state;
  state.frames.push_back({batchFile, 0, kept, true});
  CapturedOutput output;
  for (std::string line : ModelLines(body)) {
    line = withoutNewBytes(line);
    win::startedPrograms.clear();
    std::map<std::string, std::string> before = FilesOnDrives();
    doscmd::RunBatchLine(line, &state);
    CheckDrives(line);
    CheckFilesKept(line, before);
    // Control went over to another batch file, or GOTO ended this one, or EXIT.
    if (state.batchReplaced || state.frames.empty() || state.exitRequested) break;
  }
  output.Stop();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // PAUSE and the questions of DEL read standard input: at its end, they go on.
  if (!freopen("/dev/null", "r", stdin)) return 1;
  setenv("PATH", "", 1);
  sandbox = new fuzz::Sandbox(Letters, {
                                           {"A:\\ONE.TXT", "one\r\n", 0},
                                           {"A:\\two.txt", "two\r\n", 0},
                                           {"A:\\RO.TXT", ReadOnlyBytes, 0444},
                                           {"A:\\WORK\\MAIN.C", "int main;", 0},
                                           {"A:\\WORK\\SUB\\", "", 0},
                                           {"A:\\TOOL", "", 0755},
                                           {"A:\\NEXT.BAT", "REM next\r\n", 0},
                                           {"B:\\B.TXT", "b", 0},
                                       });
  batchFile = sandbox->Root('A') + "/FUZZ.BAT";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 8192) return -1;
  sandbox->Reset();
  fuzz::WriteHostFile(sandbox->Outside() + "/CANARY.TXT", Canary);
  win::startedPrograms.clear();
  std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
  // "/" is "\": a Linux path would reach the host outside the sandbox.
  for (char& c : input) c = c == '/' ? '\\' : c;
  size_t firstLine = input.find('\n');
  if (firstLine == std::string::npos) firstLine = input.size();
  std::vector<std::string> parameters{"A:\\FUZZ.BAT"};
  std::string words = input.substr(0, firstLine);
  words.resize(strnlen(words.c_str(), words.size()));
  for (size_t at = 0; at < words.size() && parameters.size() < 10;) {
    size_t end = words.find(' ', at);
    if (end == std::string::npos) end = words.size();
    if (end > at) parameters.push_back(words.substr(at, end - at));
    at = end + 1;
  }
  std::string body = firstLine < input.size() ? input.substr(firstLine + 1) : "";
  for (const std::string& line : ModelLines(body)) {
    if (doscmd::ExpandBatchLine(line, parameters) != ModelReplace(line, parameters))
      fuzz::Fail("\"%s\" replaced as \"%s\"", fuzz::Printable(line).c_str(),
                 fuzz::Printable(doscmd::ExpandBatchLine(line, parameters)).c_str());
  }
  if (data[0] % 2 == 0) {
    CheckEchoedLines(body, parameters);
  } else {
    CheckCommands(body, parameters);
  }
  return 0;
}
