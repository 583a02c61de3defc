/*
 * Stops the process with a printed reason when a check on text fields or project records fails,
 * and gives each fuzz input the same files to start from. The record checks walk the text fields
 * and targets, and end in Fail at the first mismatch, with the bytes passed through Printable so
 * that the report stays readable. Sandbox makes its drives once, then Reset empties and refills
 * them, so it has to run before each input that touches files. Reset also changes state of the
 * whole process: the working folder, two environment variables and the drive table.
 */
#include "fuzz/fuzz_support.h"

#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos/drives.h"
#include "platform/dos/temp_drives.h"
#include "project/project_definition.h"

namespace fuzz {

void Fail(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  fputs("invariant failed: ", stderr);
  vfprintf(stderr, format, arguments);
  fputs("\n", stderr);
  va_end(arguments);
  abort();
}

int FieldIsClean(const char* field, int size) {
  // The search is bounded by size, so a field without a NUL is not read past its end.
  const char* end = static_cast<const char*>(memchr(field, '\0', static_cast<size_t>(size)));
  if (!end) return 0;
  for (const char* c = end; c < field + size; ++c) {
    if (*c != '\0') return 0;
  }
  return 1;
}

void RequireCleanField(const char* field, int size, const char* what) {
  if (!FieldIsClean(field, size)) {
    // The string is built with an explicit size because the field may hold no NUL; this also puts
    // the bytes behind the first NUL in the report.
    Fail("%s is not NUL-terminated with zeros behind: %s", what,
         Printable(std::string(field, static_cast<size_t>(size))).c_str());
  }
}

std::string Printable(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    // A backslash is escaped as well, so a typed "\x41" prints as "\x5Cx41" and cannot be mistaken
    // for an escaped byte.
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

project::ProjectDefinition Listed(const project::ProjectDefinition& p) {
  project::ProjectDefinition listed = p;
  // Clearing the targets after the copy leaves zeros behind the last named one, which the byte
  // comparison in RequireSame relies on. Names "", "A", "", "B" become "A", "B" in entries 0 and
  // 1.
  memset(listed.targets, 0, sizeof listed.targets);
  int next = 0;
  for (const project::TargetFile& target : p.targets) {
    if (target.name[0] != '\0') listed.targets[next++] = target;
  }
  return listed;
}

void RequireCleanRecord(const project::ProjectDefinition& p, const char* what) {
  char name[64];
  for (int f = 0; f < project::TextFieldCount; ++f) {
    snprintf(name, sizeof name, "%s text field %d", what, f);
    RequireCleanField(p.text[f], project::TextFieldSize, name);
  }
  for (int i = 0; i < project::MaxTargets; ++i) {
    snprintf(name, sizeof name, "%s target %d", what, i);
    RequireCleanField(p.targets[i].name, project::TargetNameSize, name);
    if (p.targets[i].kind > 3) Fail("%s has kind %d", name, p.targets[i].kind);
  }
}

void RequireSame(const project::ProjectDefinition& a, const project::ProjectDefinition& b,
                 const char* what) {
  for (int f = 0; f < project::TextFieldCount; ++f) {
    if (memcmp(a.text[f], b.text[f], project::TextFieldSize) != 0) {
      Fail("%s: text field %d is \"%s\", expected \"%s\"", what, f, Printable(a.text[f]).c_str(),
           Printable(b.text[f]).c_str());
    }
  }
  for (int i = 0; i < project::MaxTargets; ++i) {
    if (memcmp(&a.targets[i], &b.targets[i], sizeof a.targets[i]) != 0) {
      Fail("%s: target %d is \"%s\" kind %d, expected \"%s\" kind %d", what, i,
           Printable(a.targets[i].name).c_str(), a.targets[i].kind,
           Printable(b.targets[i].name).c_str(), b.targets[i].kind);
    }
  }
}

QuietOutput::QuietOutput() {
  // Text still buffered belongs to the real output, so it is flushed before descriptor 1 is
  // redirected.
  fflush(stdout);
  saved_ = dup(1);
  int null = open("/dev/null", O_WRONLY);
  dup2(null, 1);
  close(null);
}

QuietOutput::~QuietOutput() {
  // Flushed while descriptor 1 still leads to /dev/null; otherwise the silenced text would appear
  // after the restore.
  fflush(stdout);
  dup2(saved_, 1);
  close(saved_);
}

std::string ReadHostFile(const std::string& path) {
  std::string bytes;
  if (FILE* file = fopen(path.c_str(), "rb")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
    fclose(file);
  }
  return bytes;
}

void WriteHostFile(const std::string& path, const std::string& bytes) {
  FILE* file = fopen(path.c_str(), "wb");
  if (!file) Fail("cannot write %s", path.c_str());
  fwrite(bytes.data(), 1, bytes.size(), file);
  fclose(file);
}

void LinkHost(const std::string& target, const std::string& path) {
  if (symlink(target.c_str(), path.c_str()) != 0)
    Fail("cannot link %s to %s: %s", path.c_str(), target.c_str(), strerror(errno));
}

namespace {

// Empties folder, keeping the folder itself; links in it are removed, never followed.
void EmptyFolder(const std::string& folder) {
  dos::RemoveHostTree(folder, true);
}

void MakeFolders(const std::string& path) {
  for (size_t i = 1; i <= path.size(); ++i) {
    // Each prefix is made in turn, "/t", "/t/A", "/t/A/SUB"; mkdir failing on a folder that exists
    // is ignored.
    if (i == path.size() || path[i] == '/') mkdir(path.substr(0, i).c_str(), 0755);
  }
}

}  // namespace

Sandbox::Sandbox(const char* letters, std::vector<Entry> entries)
    : letters_(letters), entries_(std::move(entries)) {
  // In memory where the machine has it: a save syncs its file, twice an input.
  struct stat shm;
  if (stat("/dev/shm", &shm) == 0 && S_ISDIR(shm.st_mode) && access("/dev/shm", W_OK) == 0) {
    setenv("TMPDIR", "/dev/shm", 1);
  }
  drives_ = std::make_unique<dos::TempDrives>(letters);
  std::string base = Root(letters_[0]);
  outside_ = base.substr(0, base.rfind('/')) + "/outside";
  mkdir(outside_.c_str(), 0755);
  Reset();
}

Sandbox::~Sandbox() {
  // Runs before the members are destroyed, so this folder is gone by the time drives_ is released;
  // rmdir needs it empty.
  EmptyFolder(outside_);
  rmdir(outside_.c_str());
}

std::string Sandbox::Root(char letter) const {
  return drives_->Root(letter);
}

void Sandbox::Reset() {
  for (char letter : letters_) EmptyFolder(Root(letter));
  for (const Entry& entry : entries_) {
    std::string host = drives_->Host(entry.path);
    size_t length = strlen(entry.path);
    if (entry.path[length - 1] == '\\') {
      MakeFolders(host);
      continue;
    }
    drives_->WriteFile(entry.path, entry.bytes);
    // The mode is set after the writing, since 0444 could block it.
    chmod(host.c_str(), entry.mode ? entry.mode : 0644);
  }
  std::string first = Root(letters_[0]);
  // The previous input may have left the process in a folder that was just removed.
  if (chdir(first.c_str()) != 0) Fail("cannot enter %s", first.c_str());
  setenv("PWD", first.c_str(), 1);
  unsetenv("DOS_FOLDERS");
  dos::InitDrives();
}

}  // namespace fuzz
