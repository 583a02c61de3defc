#include "launcher/shut_down.h"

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

}  // namespace

void OnQuitAll(MainWindow& window) {
  RecordWindowRect(window);
  DeleteBackupScript();
  WriteWindowSettings();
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
  WriteWindowSettings();
  window.accelerators = nullptr;
}

}  // namespace launcher
