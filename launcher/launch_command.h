// The one routine through which the launcher starts a program.
#pragma once

#include "launcher/main_window.h"

namespace launcher {

// Starts launcherState.commandLine unchanged in the current drive and folder and returns
// at once. A start result of 32 or less shows "Execute Error[%d]" (caption "Error") owned
// by the window's owner. Afterwards, when a project is loaded, its work folder is made
// current again, whether or not the start succeeded.
void LaunchCommand(MainWindow& window);

}  // namespace launcher
