// The launcher's one process-wide state record and the routines that fill it.
#pragma once

#include <string>

#include "project/project_definition.h"

namespace launcher {

struct WindowRect {
  short left, top, right, bottom;
};

constexpr int CommandLineSize = 256;
constexpr int ProjectPathSize = 128;
constexpr int SettingsTextSize = 128;
constexpr int InfoTextSize = 2048;

struct LauncherState {
  short projectLoaded;                // 1 once a project has been loaded
  short targetCount;                  // valid target entries, 0 to 200
  short batchCursor;                  // next target for the backup script writer
  short restoreGeneration;            // generation of the last Repair, -1 for none
  char commandLine[CommandLineSize];  // the command line handed to LaunchCommand
  char projectPath[ProjectPathSize];  // the project define file to load
  project::ProjectDefinition project;
  char settingsText[SettingsTextSize];  // scratch text for the settings file
  char infoText[InfoTextSize];          // text of the Information box
  short windowLeft;  // main window position, as read from or written to the settings
  short windowTop;
  WindowRect windowRect;  // the main window's outer rectangle as last recorded
};

extern LauncherState launcherState;

// The state as right after start-up: every byte cleared, then ResetProject.
void ResetLauncherState();

// Empties the project, sets ProfileEditor to "TALVO.PIF", targetCount 0, no restore.
void ResetProject();

// Reads projectPath into the state and enters the work folder. Returns true when the
// file was read to its end. False when it did not open, a read failed on the way, or the
// path does not fit, and then nothing changed: *err tells why, *code (when not null) the
// system's error number, which File Open Error shows.
bool LoadProject(std::string* err, int* code = nullptr);

// Makes the project's work folder the current drive and folder. Returns 1 when it was
// entered or the project has none, 0 when it cannot be entered (the process is then in
// the root of the drive it names, or where it was).
short EnterWorkFolder();

// Enters the project's work folder, so that commands act there (it changes the current
// drive and folder). Returns 1 when no project is loaded, the project has no work
// folder, or its work folder was entered now; 0 when it cannot be entered, and then
// nothing may be started, written or deleted in the current folder.
short ReachWorkFolder();

// Sets all ProjectPathSize bytes of projectPath to zero.
void ClearProjectPath();

}  // namespace launcher
