/*
 * Maps a command number to its handler and decides whether the handler may run. Menu commands and
 * control notifications meet in DispatchCommand, which looks the number up in commandTable and
 * tests launcherState.projectLoaded before calling the handler. A new command therefore needs only
 * a row here, with the right needsProject value.
 */
#include "launcher/command_table.h"

#include "launcher/backup_commands.h"
#include "launcher/command_numbers.h"
#include "launcher/information_box.h"
#include "launcher/launch_handlers.h"
#include "launcher/launcher_state.h"
#include "launcher/read_project.h"
#include "launcher/shut_down.h"

namespace launcher {

// In the order of the command numbers.
const CommandEntry commandTable[] = {
    {IDM_FILER, OnFiler, 1},
    {IDM_QUITALL, OnQuitAll, 0},
    {IDM_BACKUP, OnBackUp, 1},
    {IDC_EXECUTE, OnExecute, 1},
    {IDM_READPROJECT, OnReadProject, 0},
    {IDC_BUILD, OnBuild, 1},
    {IDM_REPAIR, OnRepair, 1},
    {IDM_REPAIR1, OnRepair1, 1},
    {IDM_REPAIR2, OnRepair2, 1},
    {IDM_REPAIR3, OnRepair3, 1},
    {IDC_TARGETLIST, OnTargetDoubleClick, 1},
    {IDC_CLEAR, OnClear, 1},
    {IDC_DELETE, OnDelete, 1},
    {IDM_TOOL1, OnTool1, 1},
    {IDM_TOOL2, OnTool2, 1},
    {IDM_TOOL3, OnTool3, 1},
    {IDM_TOOL4, OnTool4, 1},
    {IDM_TOOL5, OnTool5, 1},
    {IDM_LANGUAGEHELP, OnLanguageHelp, 1},
    {IDM_MSDOSPROMPT, OnMsDosPrompt, 1},
    {IDM_EDITPROJECT, OnEditProject, 0},
    {IDM_INFORMATION, OnInformation, 1},
    {IDM_VERSION, OnVersion, 0},
};

// Taken from the array, so it follows when rows are added or removed.
const int commandCount = sizeof commandTable / sizeof commandTable[0];

// The first match wins; a second row with the same number would never be reached.
const CommandEntry* FindCommand(int number) {
  for (int i = 0; i < commandCount; ++i)
    if (commandTable[i].number == number) return &commandTable[i];
  return nullptr;
}

int DispatchCommand(MainWindow& window, int number) {
  const CommandEntry* entry = FindCommand(number);
  if (entry == nullptr) return 0;
  // The test every handler of a project command would repeat, made once here.
  if (entry->needsProject == 1 && launcherState.projectLoaded == 0) return 1;
  entry->handler(window);
  return 1;
}

// Control and code must both match. The double-click then passes the same project test as a menu
// command.
int DispatchNotification(MainWindow& window, int control, int code) {
  if (control != IDC_TARGETLIST || code != LBN_DBLCLK) return 0;
  return DispatchCommand(window, IDC_TARGETLIST);
}

}  // namespace launcher
