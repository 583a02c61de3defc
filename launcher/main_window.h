// The launcher's main window as its commands see it: the platform services they start
// programs, show boxes and dialogs through, the frame window, and its seven controls.
#pragma once

#include <memory>

#include "platform/lzh/archive_check.h"
#include "platform/win/list_box.h"
#include "platform/win/window.h"

namespace win {
class ProgramStart;
class MessageBoxes;
class FrameWindow;
class FileDialogs;
class DialogBoxes;
}  // namespace win

namespace launcher {

struct AcceleratorTable;

struct MainWindow {
  win::ProgramStart* programStart = nullptr;  // starts every program (WinExec)
  win::MessageBoxes* messageBoxes = nullptr;  // "Execute Error[%d]", "No back up file[%d]"
  win::ListBox* targetList = nullptr;         // the target list; nullptr until it is built
  win::Window* owner = nullptr;               // owner of the message boxes; nullptr for none
  lzh::ArchiveCheck* archiveCheck = &lzh::SystemArchiveCheck();  // Repair's look at the archive
  win::FrameWindow* frame = nullptr;               // the window itself; nullptr before it exists
  win::FileDialogs* fileDialogs = nullptr;         // Read Project's file-open dialog
  win::DialogBoxes* dialogBoxes = nullptr;         // the About box
  const AcceleratorTable* accelerators = nullptr;  // "MainAccelTable" once loaded

  // The seven controls, live exactly while a project is loaded; controls.targetList is
  // the list that targetList points to.
  struct Controls {
    std::unique_ptr<win::Control> executeButton, buildButton, clearButton, deleteButton;
    std::unique_ptr<win::Control> projectNameLabel, commentLabel;
    std::unique_ptr<win::ListBox> targetList;
  } controls;
};

// Creates the two labels, the four picture buttons and the target list of the loaded
// project, fills the list up to the first empty name and sets the title
// "Kilnmark [%s]" (formatted in commandLine).
void BuildControls(MainWindow& window);

// While a project is loaded: records the window's rectangle in windowRect, deletes the
// seven controls and deletes "_B_A_C_K.BAT" from the work folder.
void DestroyControls(MainWindow& window);

// Deletes the seven controls in the order of DestroyControls.
void DeleteControls(MainWindow& window);

// Sets the 14 project menu items to state: 1 grayed (MF_GRAYED), 0 enabled.
void EnableProjectMenus(MainWindow& window, short state);

// Records the window's outer rectangle in launcherState.windowRect.
void RecordWindowRect(MainWindow& window);

}  // namespace launcher
