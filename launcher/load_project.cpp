// Loading a project define file into the launcher's state.
#include <cerrno>
#include <cstring>
#include <memory>

#include "launcher/launcher_state.h"
#include "platform/dos/code_page.h"
#include "platform/dos/last_error.h"
#include "platform/dos/text_file.h"
#include "project/project_reader.h"

namespace launcher {

namespace {

// The launcher knows a project by the first 6 characters of its name.
constexpr size_t LauncherNameLength = 6;

// Removes one trailing backslash: A:\WORK\ becomes A:\WORK, A:\ becomes A:.
void RemoveTrailingBackslash(char* folder) {
  size_t length = std::strlen(folder);
  if (dos::LastSingleByte(folder) == '\\') folder[length - 1] = '\0';  // "C:\表" keeps its 0x5C
}

}  // namespace

bool LoadProject(std::string* err, int* code) {
  int number = 0;
  if (!code) code = &number;
  // A path that does not fit its field is refused, rather than read past its end.
  if (std::memchr(launcherState.projectPath, '\0', sizeof launcherState.projectPath) == nullptr) {
    *code = ENAMETOOLONG;
    *err = dos::ErrorText(ENAMETOOLONG);
    return false;
  }
  std::unique_ptr<dos::TextFile> file =
      dos::TextFile::OpenForRead(launcherState.projectPath, err, code);
  if (!file) return false;
  // A read that fails on the way puts everything back: a file that cannot be read is
  // never a project, empty or part of one.
  std::unique_ptr<LauncherState> before = std::make_unique<LauncherState>(launcherState);
  if (launcherState.projectLoaded == 1) ResetProject();

  project::ProjectDefinition& p = launcherState.project;
  int targetCount = project::ReadProjectLines(file.get(), &p);
  if (!file->EndedWell(err, code)) {
    launcherState = *before;
    return false;
  }
  file->Close();
  launcherState.targetCount = static_cast<short>(targetCount);

  char* name = p.field(project::GeneralField::projectName);
  // Whole characters of the code page: a double-byte character is never cut in half.
  size_t kept = dos::WholeCharacters(name, LauncherNameLength).size();
  std::memset(name + kept, 0, project::TextFieldSize - kept);
  RemoveTrailingBackslash(p.field(project::GeneralField::workFolder));
  RemoveTrailingBackslash(p.field(project::GeneralField::backupFolder));
  if (p.field(project::GeneralField::workFolder)[0] != '\0') EnterWorkFolder();
  return true;
}

}  // namespace launcher
