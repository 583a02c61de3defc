// The one routine through which the launcher starts a program.
#pragma once

#include <string>

#include "launcher/main_window.h"

namespace launcher {

// The start result of a program that cannot be started in its folder: path not found.
constexpr unsigned PathNotFound = 3;

// Shows "Execute Error[%d]" with result, caption "Error", owned by the window's owner.
void ShowExecuteError(MainWindow& window, unsigned result);

// Shows Execute Error[3] for commandLine, which cannot start because a folder it needs is
// missing (what names it: "work folder C:\PROJ"), and says so on standard error.
void ShowFolderMissing(MainWindow& window, const char* commandLine, const std::string& what);

// "work folder C:\PROJ", the loaded project's work folder as its file names it.
std::string WorkFolderNamed();

// Starts launcherState.commandLine unchanged in the current drive and folder and returns
// at once. A start result of 32 or less shows "Execute Error[%d]" (caption "Error") owned
// by the window's owner. Afterwards, when a project is loaded, its work folder is made
// current again, whether or not the start succeeded. When the loaded project's work
// folder cannot be entered, nothing is started and the box shows Execute Error[3]. Every
// failed start is also told on standard error, with its command line and the reason.
// With keepBox (Execute), a DOS box stays open whatever the program's end.
void LaunchCommand(MainWindow& window, bool keepBox = false);

}  // namespace launcher
