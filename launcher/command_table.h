// The launcher's commands as data: number, handler, whether a project is needed.
#pragma once

#include "launcher/main_window.h"

namespace launcher {

using CommandHandler = void (*)(MainWindow& window);

struct CommandEntry {
  int number;              // IDM_* or IDC_*
  CommandHandler handler;  // never nullptr
  short needsProject;      // 1: the command does nothing while no project is loaded
};

extern const CommandEntry commandTable[];
extern const int commandCount;

// The entry of a command number; nullptr when the launcher has no such command.
const CommandEntry* FindCommand(int number);

// Runs the handler of a command number, unless the command needs a project and none is
// loaded. Returns 1 for a command of the table (run or not), 0 for an unknown number,
// for which the window's default processing applies.
int DispatchCommand(MainWindow& window, int number);

// A control's notification: a double-click (LBN_DBLCLK) of the target list runs command
// IDC_TARGETLIST; every other notification returns 0 and has no effect.
int DispatchNotification(MainWindow& window, int control, int code);

}  // namespace launcher
