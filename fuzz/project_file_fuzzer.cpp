// Fuzz target: a project define file of any bytes, read by the editor's reader and by
// the launcher's loader, written again, and the backup script the launcher makes of it.
// Checks: the reader fills the record as a plain model of the format does; every text
// field ends with a NUL and zeros behind it; the writer writes exactly the lines of the
// format; read, write, read is a fixed point; the loader keeps 6 characters of the name
// and drops one trailing backslash of the two folders, and enters an existing work
// folder named from its drive's root; the backup script archives every
// target once, in order, on lines closed after 95 characters.
#include <limits.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "fuzz/fuzz_support.h"
#include "launcher/backup_script.h"
#include "launcher/launcher_state.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/drives.h"
#include "project/project_definition.h"
#include "project/project_reader.h"
#include "project/project_writer.h"

namespace {

using project::MaxTargets;
using project::ProjectDefinition;
using project::TargetNameSize;
using project::TextFieldCount;
using project::TextFieldSize;

fuzz::Sandbox* sandbox;

// The first bytes of value up to limit, cut before a lead byte of code page 932 whose
// trail byte would fall past it.
std::string Cut(const std::string& value, size_t limit) {
  size_t end = 0;
  while (end < value.size()) {
    unsigned char c = static_cast<unsigned char>(value[end]);
    bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    unsigned char next = end + 1 < value.size() ? static_cast<unsigned char>(value[end + 1]) : 0;
    size_t length = lead && next >= 0x40 && next <= 0xFC && next != 0x7F ? 2 : 1;
    if (end + length > limit) break;
    end += length;
  }
  return value.substr(0, end);
}

void SetField(char* field, int size, const std::string& value) {
  memset(field, 0, static_cast<size_t>(size));
  std::string kept = Cut(value, static_cast<size_t>(size - 1));
  memcpy(field, kept.data(), kept.size());
}

char UpperLetter(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

int IndexIn(const char* letters, char c) {
  if (c == '\0') return -1;
  const char* at = strchr(letters, UpperLetter(c));
  return at ? static_cast<int>(at - letters) : -1;
}

// The format read as its description says, over *p. Returns the target lines taken.
int ModelRead(const std::string& input, ProjectDefinition* p) {
  std::string bytes;
  for (char c : input) {
    if (c == '\x1a') break;
    if (c != '\r') bytes += c;
  }
  int targets = 0;
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t length = 0;
    while (length < 254 && pos + length < bytes.size()) {
      if (bytes[pos + length++] == '\n') break;
    }
    std::string piece = bytes.substr(pos, length);
    pos += length;
    if (piece[0] == '\0') break;
    std::string line = piece.substr(0, piece.find_first_of(std::string("\n\0", 2)));
    char letter = line.size() > 1 ? line[1] : '\0';
    std::string value = line.size() > 2 ? line.substr(2) : "";
    if (line[0] == '-' && IndexIn("NECWSPR", letter) >= 0) {
      SetField(p->text[IndexIn("NECWSPR", letter)], TextFieldSize, value);
    } else if (line[0] == '-' && IndexIn("TIBO", letter) >= 0) {
      if (targets == MaxTargets || value.empty()) continue;  // a line without a name is none
      SetField(p->targets[targets].name, TargetNameSize, value);
      p->targets[targets++].kind = static_cast<unsigned char>(IndexIn("TIBO", letter));
    } else if (line[0] == '+' && IndexIn("ABCDEFGHIJKLMNOPQ", letter) >= 0) {
      SetField(p->text[7 + IndexIn("ABCDEFGHIJKLMNOPQ", letter)], TextFieldSize, value);
    }
  }
  return targets;
}

// The file the writer must make of p: the 27 fixed lines and a line a named target.
std::string ModelWrite(const ProjectDefinition& p) {
  std::string out = std::string("[Project Define File for ") + p.text[0] + "]\r\n";
  for (int f = 0; f < 7; ++f) out += std::string("-") + "NECWSPR"[f] + p.text[f] + "\r\n";
  out += "[Command & Tools Define]\r\n";
  for (int k = 0; k < 17; ++k)
    out += std::string("+") + static_cast<char>('A' + k) + p.text[7 + k] + "\r\n";
  out += "[Target Files]\r\n";
  for (const project::TargetFile& target : p.targets) {
    if (target.name[0] == '\0') continue;
    out += std::string("-") + "TIBO"[target.kind & 3] + target.name + "\r\n";
  }
  return out;
}

// The editor's reader and writer: model, fixed point, exact output.
ProjectDefinition CheckEditorRoundTrip(const std::string& input) {
  static ProjectDefinition first, second, expected;
  project::ClearProject(&first);
  if (project::ReadProjectFile("A:\\IN.PRO", &first) != 1) fuzz::Fail("the reader refused a file");
  fuzz::RequireCleanRecord(first, "read");
  project::ClearProject(&expected);
  ModelRead(input, &expected);
  fuzz::RequireSame(first, expected, "read against the model");

  if (project::WriteProjectFile("A:\\OUT.PRO", first) != 1) fuzz::Fail("the writer failed");
  std::string written = fuzz::ReadHostFile(sandbox->Root('A') + "/OUT.PRO");
  if (written != ModelWrite(first)) {
    fuzz::Fail("written file differs from the format:\n%s\nexpected:\n%s",
               fuzz::Printable(written).c_str(), fuzz::Printable(ModelWrite(first)).c_str());
  }
  project::ClearProject(&second);
  if (project::ReadProjectFile("A:\\OUT.PRO", &second) != 1) fuzz::Fail("cannot read back");
  fuzz::RequireSame(second, fuzz::Listed(first), "read, write, read");
  if (project::WriteProjectFile("A:\\OUT2.PRO", second) != 1) fuzz::Fail("the writer failed");
  if (fuzz::ReadHostFile(sandbox->Root('A') + "/OUT2.PRO") != written) {
    fuzz::Fail("writing the file read back changed it");
  }
  return first;
}

// folder without a last backslash; the trail byte 0x5C of a double-byte character ("表")
// is none, so a text whose whole characters end in it keeps it.
std::string WithoutTrailingBackslash(const char* folder) {
  std::string text = folder;
  if (!text.empty() && text.back() == '\\' && Cut(text, text.size() - 1).size() == text.size() - 1)
    text.pop_back();
  return text;
}

// A work folder on a drive named by its capital letter, from that drive's root ("A:\WORK",
// or "A:" for a root given as "A:\"), is the current folder once the project is loaded,
// when it exists. (A small letter selects no drive, as in MS-DOS.)
void RequireWorkFolderEntered(const char* folder) {
  std::string text = folder;
  if (text.size() < 2 || text[0] < 'A' || text[0] > 'Z' || text[1] != ':' ||
      (text.size() > 2 && text[2] != '\\') || !dos::DriveExists(text[0] - 'A'))
    return;
  dos::ResolvedPath place;
  struct stat info;
  if (!dos::ResolvePath(folder, &place) || stat(place.host.c_str(), &info) != 0 ||
      !S_ISDIR(info.st_mode))
    return;
  char cwd[PATH_MAX], real[PATH_MAX];
  if (!getcwd(cwd, sizeof cwd) || !realpath(place.host.c_str(), real) || strcmp(cwd, real) != 0)
    fuzz::Fail("work folder %s (%s) loaded, but the working folder is %s",
               fuzz::Printable(folder).c_str(), place.host.c_str(), cwd);
  if (dos::CurrentDrive() != text[0] - 'A') fuzz::Fail("work folder %s: not its drive", folder);
}

// VORLAN's loader: the editor's record but for the name and the two folders.
void CheckLauncherLoad(const std::string& input) {
  using launcher::launcherState;
  launcher::ResetProject();
  launcherState.projectLoaded = 0;
  launcher::ClearProjectPath();
  strcpy(launcherState.projectPath, "A:\\IN.PRO");
  std::string err;
  if (!launcher::LoadProject(&err)) fuzz::Fail("the loader refused a file");
  fuzz::RequireCleanRecord(launcherState.project, "loaded");

  static ProjectDefinition expected;
  project::ClearProject(&expected);
  strcpy(expected.text[7 + 15], "TALVO.PIF");
  int targets = ModelRead(input, &expected);
  SetField(expected.text[0], TextFieldSize, Cut(expected.text[0], 6));
  SetField(expected.text[3], TextFieldSize, WithoutTrailingBackslash(expected.text[3]));
  SetField(expected.text[5], TextFieldSize, WithoutTrailingBackslash(expected.text[5]));
  fuzz::RequireSame(launcherState.project, expected, "loaded against the model");
  if (launcherState.targetCount != targets) {
    fuzz::Fail("targetCount %d, expected %d", launcherState.targetCount, targets);
  }
  RequireWorkFolderEntered(launcherState.project.text[3]);
}

// The backup script of the loaded project, as its rules make it.
std::string ModelBackupScript() {
  using launcher::launcherState;
  const ProjectDefinition& p = launcherState.project;
  std::string head = std::string(p.text[7]) + " " + p.text[0] + " ", script;
  int cursor = 0;
  while (cursor < launcherState.targetCount && head.size() <= 127) {
    std::string line = head;
    do {
      line += std::string(p.targets[cursor++].name) + " ";
    } while (head.size() <= 95 && line.size() <= 95 && cursor < launcherState.targetCount);
    script += line + "\r\n";
  }
  std::string name = p.text[0];
  // A backup folder given as a Linux path is joined with "/": there a backslash is part
  // of a name.
  const char* separator = p.text[5][0] == '/' ? "/" : "\\";
  return script + "COPY " + name + ".LZH " + p.text[5] + separator + name + "00.LZH\r\nDEL " +
         name + ".LZH\r\n";
}

void CheckBackupScript() {
  // The loader entered the work folder the file names; the script goes to A:\.
  dos::SelectDrive(0);
  if (!dos::ChangeFolder("A:\\")) fuzz::Fail("cannot go back to A:\\");
  if (launcher::WriteBackupScript() != 1) fuzz::Fail("the backup script was not written");
  std::string script = fuzz::ReadHostFile(sandbox->Root('A') + "/_B_A_C_K.BAT");
  if (script != ModelBackupScript()) {
    fuzz::Fail("backup script:\n%s\nexpected:\n%s", fuzz::Printable(script).c_str(),
               fuzz::Printable(ModelBackupScript()).c_str());
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  sandbox = new fuzz::Sandbox("ABZ", {{"A:\\WORK\\SUB\\", "", 0}, {"B:\\BACKUP\\", "", 0}});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return -1;
  sandbox->Reset();
  std::string input(reinterpret_cast<const char*>(data), size);
  fuzz::WriteHostFile(sandbox->Root('A') + "/IN.PRO", input);
  CheckEditorRoundTrip(input);
  CheckLauncherLoad(input);
  CheckBackupScript();
  return 0;
}
