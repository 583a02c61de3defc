// Loading a project define file into the launcher's state.
#include <cstring>
#include <memory>

#include "launcher/launcher_state.h"
#include "platform/dos/text_file.h"
#include "project/project_reader.h"

namespace launcher {

namespace {

// The launcher knows a project by the first 6 characters of its name.
constexpr size_t LauncherNameLength = 6;

// Removes one trailing backslash: A:\WORK\ becomes A:\WORK, A:\ becomes A:.
void RemoveTrailingBackslash(char* folder) {
  size_t length = std::strlen(folder);
  if (length > 0 && folder[length - 1] == '\\') folder[length - 1] = '\0';
}

}  // namespace

short LoadProject() {
  // A path that does not fit its field is refused, rather than read past its end.
  if (std::memchr(launcherState.projectPath, '\0', sizeof launcherState.projectPath) == nullptr) {
    return 0;
  }
  std::unique_ptr<dos::TextFile> file = dos::TextFile::OpenForRead(launcherState.projectPath);
  if (!file) return 0;
  if (launcherState.projectLoaded == 1) ResetProject();

  project::ProjectDefinition& p = launcherState.project;
  int targetCount = project::ReadProjectLines(file.get(), &p);
  file->Close();
  launcherState.targetCount = static_cast<short>(targetCount);

  char* name = p.field(project::GeneralField::projectName);
  std::memset(name + LauncherNameLength, 0, project::TextFieldSize - LauncherNameLength);
  RemoveTrailingBackslash(p.field(project::GeneralField::workFolder));
  RemoveTrailingBackslash(p.field(project::GeneralField::backupFolder));
  if (p.field(project::GeneralField::workFolder)[0] != '\0') EnterWorkFolder();
  return 1;
}

}  // namespace launcher
