// The launcher's main window as its command handlers see it: the platform services
// they start programs and show boxes through, and the target list they read.
#pragma once

#include "platform/lzh/archive_check.h"

namespace win {
class ProgramStart;
class MessageBoxes;
class ListBox;
class Window;
}  // namespace win

namespace launcher {

struct MainWindow {
  win::ProgramStart* programStart = nullptr;  // starts every program (WinExec)
  win::MessageBoxes* messageBoxes = nullptr;  // "Execute Error[%d]", "No back up file[%d]"
  win::ListBox* targetList = nullptr;         // the target list; nullptr until it is built
  win::Window* owner = nullptr;               // owner of the message boxes; nullptr for none
  lzh::ArchiveCheck* archiveCheck = &lzh::SystemArchiveCheck();  // Repair's look at the archive
};

}  // namespace launcher
