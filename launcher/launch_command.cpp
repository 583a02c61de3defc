#include "launcher/launch_command.h"

#include <cstdio>

#include "launcher/launcher_state.h"
#include "platform/win/message_box.h"
#include "platform/win/program_start.h"

namespace launcher {

void LaunchCommand(MainWindow& window) {
  unsigned result = window.programStart->WinExec(launcherState.commandLine, win::SW_RESTORE);
  if (result <= win::LastStartError) {
    char text[32];
    std::snprintf(text, sizeof text, "Execute Error[%d]", static_cast<int>(result));
    window.messageBoxes->MessageBox(window.owner, text, "Error", win::MB_OK);
  }
  if (launcherState.projectLoaded == 1) EnterWorkFolder();
}

}  // namespace launcher
