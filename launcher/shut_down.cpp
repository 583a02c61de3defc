#include "launcher/shut_down.h"

#include <cstdio>
#include <string>

#include "launcher/backup_script.h"
#include "launcher/launcher_state.h"
#include "launcher/window_settings.h"
#include "platform/dos/file_ops.h"
#include "platform/win/frame_window.h"

namespace launcher {
namespace {

// Deletes the backup script from the current folder, unless the loaded project's work
// folder cannot be entered: then the current folder is a drive's root, not ours.
void DeleteBackupScript() {
  if (ReachWorkFolder()) dos::DeleteFile(BackupScriptName);
}

// Writes the window's position; a failure is one line on standard error, since the
// window is closing.
void SaveWindowSettings() {
  std::string err;
  if (!WriteWindowSettings(&err))
    std::fprintf(stderr, "vorlan: %s: %s\n", SettingsFile, err.c_str());
}

}  // namespace

void OnQuitAll(MainWindow& window) {
  RecordWindowRect(window);
  DeleteBackupScript();
  SaveWindowSettings();
  if (window.frame != nullptr) window.frame->DestroyWindow();
}

void BeginCloseSequence(MainWindow& window) {
  RecordWindowRect(window);
}

void EndCloseSequence(MainWindow& window) {
  if (launcherState.projectLoaded == 1) {
    DeleteControls(window);
    DeleteBackupScript();
  }
  SaveWindowSettings();
  window.accelerators = nullptr;
}

}  // namespace launcher
