/*
 * Starts the command line held in launcherState and reports failures in a message box.
 * LaunchCommand first checks that the work folder can be reached, then starts the program in one
 * of two ways; both kinds of failure end in ShowExecuteError.
 */
#include "launcher/launch_command.h"

#include <cstdio>

#include "launcher/launcher_state.h"
#include "platform/exec/program_start.h"
#include "platform/exec/start_error.h"
#include "platform/win/message_box.h"

namespace launcher {

void ShowExecuteError(MainWindow& window, unsigned result) {
  // Fits the longest case: 14 characters of text, a number of up to 11, the bracket and the
  // terminator make 27.
  char text[32];
  std::snprintf(text, sizeof text, "Execute Error[%d]", static_cast<int>(result));
  window.messageBoxes->MessageBox(window.owner, text, "Error", win::MB_OK);
}

void ShowFolderMissing(MainWindow& window, const char* commandLine, const std::string& what) {
  win::ReportStartError(commandLine, what + " not found");
  ShowExecuteError(window, PathNotFound);
}

std::string WorkFolderNamed() {
  return std::string("work folder ") +
         launcherState.project.field(project::GeneralField::workFolder);
}

void LaunchCommand(MainWindow& window, bool keepBox) {
  // Nothing starts in a drive's root in place of a work folder that cannot be entered.
  if (!ReachWorkFolder()) {
    ShowFolderMissing(window, launcherState.commandLine, WorkFolderNamed());
  } else {
    const char* line = launcherState.commandLine;
    unsigned result = keepBox ? window.programStart->WinExecKeepingBox(line, win::SW_RESTORE)
                              : window.programStart->WinExec(line, win::SW_RESTORE);
    if (result <= win::LastStartError) ShowExecuteError(window, result);
  }
  // A start can leave another folder current, and relative names in the next command line would
  // then resolve there.
  if (launcherState.projectLoaded == 1) EnterWorkFolder();
}

}  // namespace launcher
