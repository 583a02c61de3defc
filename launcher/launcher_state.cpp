// The launcher's state record: reset, the work folder and the project path.
#include "launcher/launcher_state.h"

#include <cstring>

#include "platform/dos/drives.h"

namespace launcher {

LauncherState launcherState;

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

void EnterWorkFolder() {
  const char* workFolder = launcherState.project.field(project::GeneralField::workFolder);
  if (workFolder[0] == '\0') return;
  // Drive number 1 is A; a character that names no drive leaves the drive as it is.
  int driveNumber = static_cast<unsigned char>(workFolder[0]) - 64;
  if (driveNumber >= 1 && driveNumber <= dos::DriveCount) dos::SelectDrive(driveNumber - 1);
  // From the root first, so "A:WORK" means A:\WORK whatever A's folder was.
  dos::ChangeFolder("\\");
  dos::ChangeFolder(workFolder);
}

void ClearProjectPath() {
  std::memset(launcherState.projectPath, 0, sizeof launcherState.projectPath);
}

}  // namespace launcher
