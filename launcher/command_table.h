// The launcher's commands as data: number, name, handler, whether a project is needed.
#pragma once

#include "launcher/main_window.h"

namespace launcher {

using CommandHandler = void (*)(MainWindow& window);

struct CommandEntry {
  int number;              // IDM_* or IDC_*
  const char* name;        // "IDM_FILER"
  CommandHandler handler;  // nullptr: the command is not handled by this table yet
  short needsProject;      // 1: the handler does nothing while no project is loaded
};

extern const CommandEntry commandTable[];
extern const int commandCount;

// The entry of a command number; nullptr when the launcher has no such command.
const CommandEntry* FindCommand(int number);

// Runs the handler of a command number. Returns 1 when a handler ran, 0 when the number
// has none (unknown, or not handled here), and the window's default processing applies.
int DispatchCommand(MainWindow& window, int number);

// A control's notification: a double-click (LBN_DBLCLK) of the target list runs command
// IDC_TARGETLIST; every other notification returns 0 and has no effect.
int DispatchNotification(MainWindow& window, int control, int code);

}  // namespace launcher
