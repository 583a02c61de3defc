#include "launcher/read_project.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "launcher/backup_script.h"
#include "launcher/launcher_state.h"
#include "platform/dos/code_page.h"
#include "platform/dos/drive_settings.h"
#include "platform/dos/drives.h"
#include "platform/dos/last_error.h"
#include "platform/win/file_dialog.h"
#include "platform/win/message_box.h"

namespace launcher {
namespace {

// The box keeps its designed text; the reason in words goes to standard error.
void ShowOpenError(MainWindow& window, const char* path, const char* title, int error,
                   const std::string& reason) {
  dos::ReportOpenError(path, reason);
  char text[ChosenTextSize + 64];
  std::snprintf(text, sizeof text, "Opening %s returned a 0x%lx.", title,
                static_cast<unsigned long>(error));
  window.messageBoxes->MessageBox(window.owner, text, "File Open Error", win::MB_OK);
}

// The folder that is missing; when its drive is not mapped, which drive, the entry for it
// that was ignored and why, and how to map it: from the desktop no DOS_DRIVES is set, so
// the drives come from VORLAN.INI alone.
std::string WorkFolderMissingText(const char* folder) {
  std::string text = std::string("Work folder ") + folder + " not found.";
  int drive = folder[0] != '\0' && folder[1] == ':' ? dos::DriveOfLetter(folder[0]) : -1;
  if (drive < 0 || dos::DriveExists(drive)) return text;
  std::string letter(1, dos::DriveLetter(drive));
  text += "\nDrive " + letter + ": is not mapped.";
  std::string ignored = dos::IgnoredDriveEntry(drive);
  if (!ignored.empty()) text += "\n" + ignored + ".";
  // The box shows DOS texts: the folder (a Linux path) in the code page, as far as it can.
  std::string settings = dos::ConfigurationFolder(), shown, err;
  if (dos::HostToDos(settings, &shown, &err)) settings = shown;
  text += "\nMap it in DOS_DRIVES or, when that is not set, in the [DRIVES]\nsection of " +
          settings + "/VORLAN.INI,\na line such as " + letter + "=/home/me/dos.";
  return text;
}

// The box shows the text as it stands; standard error gets it on one line.
void ShowWorkFolderMissing(MainWindow& window) {
  std::string text =
      WorkFolderMissingText(launcherState.project.field(project::GeneralField::workFolder));
  std::string line = text;
  for (char& c : line) {
    if (c == '\n') c = ' ';
  }
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, dos::ShownOnHost(line).c_str());
  window.messageBoxes->MessageBox(window.owner, text.c_str(), "Error", win::MB_OK);
}

}  // namespace

short ChooseProjectFile(MainWindow& window, char path[ChosenTextSize], char title[ChosenTextSize]) {
  win::OpenFileName request = {};
  request.owner = window.owner;
  request.filter = "Text Files (*.pro)|*.pro||";
  request.defaultExtension = "txt";
  // The dialog also reads this buffer as its initial file name, so the caller has to pass it in
  // terminated, and empty for no suggestion.
  request.file = path;
  request.fileSize = ChosenTextSize;
  request.fileTitle = title;
  request.fileTitleSize = ChosenTextSize;
  request.flags = win::OFN_HIDEREADONLY;
  return window.fileDialogs->GetOpenFileName(&request) ? 1 : 0;
}

short OpenProjectFile(MainWindow& window, const char* path, const char* title) {
  if (std::strlen(path) >= sizeof launcherState.projectPath) {  // reported, never cut
    ShowOpenError(window, path, title, ENAMETOOLONG, dos::ErrorText(ENAMETOOLONG));
    return 0;
  }
  std::strcpy(launcherState.projectPath, path);
  std::string err;
  int code = 0;
  if (!LoadProject(&err, &code)) {
    ShowOpenError(window, path, title, code != 0 ? code : EIO, err);
    return 0;
  }
  DestroyControls(window);
  BuildControls(window);
  launcherState.projectLoaded = 1;
  std::string why;
  if (!ReachWorkFolder()) {
    ShowWorkFolderMissing(window);
  } else if (!WriteBackupScript(&why) || !why.empty()) {
    std::fprintf(stderr, "vorlan: %s: %s\n", BackupScriptName, why.c_str());
  }
  EnableProjectMenus(window, 0);
  return 1;
}

void OnReadProject(MainWindow& window) {
  char path[ChosenTextSize] = {};
  char title[ChosenTextSize] = {};
  // Happens before the dialog, so projectPath is empty after Cancel even though the earlier
  // project stays loaded.
  ClearProjectPath();
  if (ChooseProjectFile(window, path, title) == 0) return;
  OpenProjectFile(window, path, title);
}

}  // namespace launcher
