// The launcher's state record: reset, the work folder and the project path.
#include "launcher/launcher_state.h"

#include <cstring>

#include "platform/dos/drives.h"

namespace launcher {

LauncherState launcherState;

void ResetLauncherState() {
  launcherState = LauncherState{};
  ResetProject();
}

void ResetProject() {
  project::ProjectDefinition& p = launcherState.project;
  std::memset(p.text, 0, sizeof p.text);
  std::memset(launcherState.settingsText, 0, sizeof launcherState.settingsText);
  for (project::TargetFile& target : p.targets) {
    std::memset(target.name, 0, sizeof target.name);
    target.kind = 0;
  }
  std::memset(launcherState.infoText, 0, sizeof launcherState.infoText);
  std::strcpy(p.item(project::ProductItem::ProfileEditor), "TALVO.PIF");
  launcherState.targetCount = 0;
  launcherState.restoreGeneration = -1;
}

short EnterWorkFolder() {
  const char* workFolder = launcherState.project.field(project::GeneralField::workFolder);
  if (workFolder[0] == '\0') return 1;
  // Only an upper-case letter names a drive; any other character (a lower-case letter
  // among them) leaves the drive as it is, and so does an absent drive.
  char letter = workFolder[0];
  if (letter >= 'A' && letter <= 'Z') dos::SelectDrive(dos::DriveOfLetter(letter));
  // From the root first, so "A:WORK" means A:\WORK whatever A's folder was.
  dos::ChangeFolder("\\");
  return dos::ChangeFolder(workFolder) ? 1 : 0;
}

short ReachWorkFolder() {
  if (launcherState.projectLoaded == 0) return 1;
  return EnterWorkFolder();
}

void ClearProjectPath() {
  std::memset(launcherState.projectPath, 0, sizeof launcherState.projectPath);
}

}  // namespace launcher
