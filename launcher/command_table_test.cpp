/*
 * Holds the command table against the rest of the launcher: the menu, the accelerators, the
 * window's controls and the graying of menu items. Commands are sent through DispatchCommand or
 * DispatchNotification, and recorded program starts and message boxes show whether a handler
 * acted. The expected sets are computed from the menu resources and the table, so a command added
 * in one place but not in the other makes a test fail.
 */
#include "launcher/command_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "launcher/command_numbers.h"
#include "launcher/launcher_doubles.h"
#include "launcher/launcher_state.h"
#include "launcher/main_window.h"
#include "launcher/resources/main_accel_table.h"
#include "launcher/resources/main_menu.h"
#include "launcher/window_doubles.h"
#include "platform/dos/temp_drives.h"

namespace launcher {
namespace {

using project::GeneralField;
using project::ProductItem;

class CommandTableTest : public ::testing::Test, protected WindowOfDoubles {
 protected:
  void SetUp() override {
    drives_.MakeFolder("A:\\WORK");
    ResetLauncherState();
  }

  // Every text of the project holds a command and there are targets and a backup
  // archive, so that a handler that forgot to test projectLoaded would start or show.
  void FillProjectButDoNotLoad() {
    // Fills every text first; the lines below then replace those that need a real name, folder or
    // empty value. projectLoaded is left alone, so it is the only thing holding the handlers back.
    for (auto& text : launcherState.project.text) SetText(text, "SOMETHING.EXE");
    SetText(launcherState.project.field(GeneralField::projectName), "P");
    SetText(launcherState.project.field(GeneralField::workFolder), "A:\\WORK");
    SetText(launcherState.project.field(GeneralField::backupFolder), "A:\\WORK");
    SetText(launcherState.project.field(GeneralField::backupCommand), "");
    SetText(launcherState.project.targets[0].name, "MAIN.C");
    launcherState.targetCount = 1;
    drives_.WriteFile("A:\\WORK\\P00.LZH", "archive");
    list.selection = 0;
  }

  dos::TempDrives drives_{"AB"};
};

// Every command the table marks as needing a project does nothing before a load, so
// no handler has to remember the test.
TEST_F(CommandTableTest, CommandsThatNeedAProjectDoNothingBeforeALoad) {
  FillProjectButDoNotLoad();
  int needing = 0;
  for (int i = 0; i < commandCount; ++i) {
    const CommandEntry& entry = commandTable[i];
    if (entry.needsProject != 1) continue;
    ++needing;
    SCOPED_TRACE(entry.number);
    EXPECT_EQ(DispatchCommand(window, entry.number), 1);
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(starter.starts.empty()) << "started " << starter.starts.front().commandLine;
    EXPECT_TRUE(boxes.boxes.empty()) << "showed a box";
    // Cleared for each command, so that one handler that acted does not make the following
    // commands fail too.
    starter.starts.clear();
    boxes.boxes.clear();
  }
  // Without this the test would pass unnoticed if no row were marked as needing a project.
  EXPECT_GT(needing, 0);
  // File changes do not show up in the recorded starts and boxes. The archive must keep its text,
  // and MAIN.C, which the test never wrote, must still read as empty.
  EXPECT_EQ(drives_.ReadFile("A:\\WORK\\P00.LZH"), "archive");
  EXPECT_EQ(drives_.ReadFile("A:\\WORK\\MAIN.C"), "");
}

TEST_F(CommandTableTest, EditProjectBeforeALoadStartsTheEditor) {
  EXPECT_EQ(FindCommand(IDM_EDITPROJECT)->needsProject, 0);
  EXPECT_EQ(DispatchCommand(window, IDM_EDITPROJECT), 1);
  ASSERT_EQ(starter.starts.size(), 1u);
  EXPECT_EQ(starter.starts[0].commandLine, "TALVO.PIF");
  // 9 is SW_RESTORE, the show state LaunchCommand passes to WinExec.
  EXPECT_EQ(starter.starts[0].showState, 9);
}

// The commands a user can give: the menu's items, the accelerators, and the ids of the
// controls the main window makes (the picture buttons and the target list).
std::multiset<int> CommandsOfTheWindow() {
  std::multiset<int> commands;
  for (int p = 0; p < mainMenu.popupCount; ++p) {
    const PopupResource& popup = mainMenu.popups[p];
    for (int i = 0; i < popup.itemCount; ++i)
      if (popup.items[i].command != 0) commands.insert(popup.items[i].command);
  }
  for (int i = 0; i < mainAccelTable.entryCount; ++i)
    commands.insert(mainAccelTable.entries[i].command);
  RecordingFrameWindow frame;
  MainWindow window;
  // BuildControls gets a window whose frame is already set, so that the controls it makes can be
  // read back from the recording frame.
  window.frame = &frame;
  BuildControls(window);
  // Static controls are left out because they give no command.
  for (const auto* control : frame.LiveControls())
    if (control->kind != RecordingFrameWindow::Kind::Static) commands.insert(control->id);
  // Done while frame, a local of this function, still exists.
  DeleteControls(window);
  return commands;
}

TEST_F(CommandTableTest, EveryCommandOfTheWindowHasOneEntryAndEveryEntryACommand) {
  std::multiset<int> commands = CommandsOfTheWindow();
  // The set drops repeats, so a command that is both a menu item and an accelerator is checked
  // once.
  for (int command : std::set<int>(commands.begin(), commands.end())) {
    int entries = 0;
    // Each comparison adds 1 or 0. A total of 0 means a dead command, and 2 a row that FindCommand
    // never reaches.
    for (int i = 0; i < commandCount; ++i) entries += commandTable[i].number == command;
    EXPECT_EQ(entries, 1) << "command " << command;
  }
  // The opposite direction: a row whose number the window cannot send is reported as well.
  for (int i = 0; i < commandCount; ++i) {
    EXPECT_NE(commandTable[i].handler, nullptr) << commandTable[i].number;
    EXPECT_GT(commands.count(commandTable[i].number), 0u)
        << "entry " << commandTable[i].number << " is no command of the window";
  }
}

// The menu items grayed while no project is loaded are exactly the menu's commands that
// need one.
TEST_F(CommandTableTest, TheGrayedMenuItemsAreTheCommandsThatNeedAProject) {
  std::set<int> menuNeeding;
  for (int p = 0; p < mainMenu.popupCount; ++p) {
    for (int i = 0; i < mainMenu.popups[p].itemCount; ++i) {
      // Items with command 0 drop out here, since the table has no row 0 and FindCommand returns
      // nullptr.
      const CommandEntry* entry = FindCommand(mainMenu.popups[p].items[i].command);
      if (entry != nullptr && entry->needsProject == 1) menuNeeding.insert(entry->number);
    }
  }
  UseFrame();
  // The flag reads the other way round from the function's name: 1 grays the items and 0 enables
  // them.
  EnableProjectMenus(window, 1);
  std::set<int> grayed;
  for (int command : frame.menuChanges) {
    EXPECT_TRUE(frame.Grayed(command)) << command;
    grayed.insert(command);
  }
  // Equality of the sets catches both an item grayed without need and one that was forgotten.
  EXPECT_EQ(grayed, menuNeeding);
  EnableProjectMenus(window, 0);
  for (int command : menuNeeding) EXPECT_FALSE(frame.Grayed(command)) << command;
}

TEST_F(CommandTableTest, NumbersWithoutAHandlerFallThrough) {
  // 105 and 131 are gaps in the numbering, and 201 lies just past the last command.
  for (int number : {0, 105, 131, 201}) EXPECT_EQ(DispatchCommand(window, number), 0) << number;
  EXPECT_TRUE(starter.starts.empty());
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(CommandTableTest, OnlyTheListsDoubleClickOpensATarget) {
  FillProjectButDoNotLoad();
  SetProjectLoaded({"MAIN.C"});
  EXPECT_EQ(DispatchNotification(window, IDC_TARGETLIST, 1), 0);  // a selection change
  // The right code from the wrong control; the call before it had the right control with the wrong
  // code.
  EXPECT_EQ(DispatchNotification(window, IDC_BUILD, LBN_DBLCLK), 0);
  EXPECT_TRUE(starter.starts.empty());
  EXPECT_EQ(DispatchNotification(window, IDC_TARGETLIST, LBN_DBLCLK), 1);
  ASSERT_EQ(starter.starts.size(), 1u);
  // Every program text was filled with SOMETHING.EXE, so the target's name after it shows that the
  // list's selection was used.
  EXPECT_EQ(starter.starts[0].commandLine, "SOMETHING.EXE MAIN.C");
}

}  // namespace
}  // namespace launcher
