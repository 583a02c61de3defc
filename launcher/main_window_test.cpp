/*
 * Builds and deletes the main window's controls on a recording frame and compares what it
 * recorded: kinds, styles, rectangles, ids, list entries, title and order of deletion. The project
 * is put straight into launcherState without a file being loaded, while the backup script lives on
 * a temporary drive. SetProjectLoaded supplies the targets and makes DestroyControls act, since
 * that routine returns at once while no project is loaded.
 */
#include "launcher/main_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launcher/command_numbers.h"
#include "launcher/launcher_doubles.h"
#include "launcher/launcher_state.h"
#include "launcher/resources/button_pictures.h"
#include "launcher/window_doubles.h"
#include "platform/dos/temp_drives.h"

namespace launcher {
namespace {

using project::GeneralField;
using Kind = RecordingFrameWindow::Kind;

class MainWindowTest : public ::testing::Test, protected WindowOfDoubles {
 protected:
  void SetUp() override {
    drives_.MakeFolder("A:\\WORK");
    // Has to come before the texts are set, because it clears every byte of the state.
    ResetLauncherState();
    SetText(launcherState.project.field(GeneralField::projectName), "SAMPLE");
    SetText(launcherState.project.field(GeneralField::comment), "A comment");
    SetText(launcherState.project.field(GeneralField::workFolder), "A:\\WORK");
    UseFrame();
  }

  dos::TempDrives drives_{"A"};
};

TEST_F(MainWindowTest, BuildControlsMakesTheSevenControlsInOrder) {
  SetProjectLoaded({"MAIN.C", "MAIN.H"});
  BuildControls(window);
  // The styles are written as plain numbers so that a wrong constant cannot agree with itself.
  // 0x5080000C is child 0x40000000, visible 0x10000000, border 0x00800000 and no word wrap 0x0C.
  // The list's 0x50A00001 adds the vertical scroll bar 0x00200000 and LBS_NOTIFY 1 to the same
  // first three.
  struct Expected {
    Kind kind;
    const char* text;
    unsigned long style;
    win::Rect rect;
    int id;
    const char* up;
    const char* down;
  } expected[] = {
      {Kind::Static, "SAMPLE", 0x5080000C, {10, 3, 130, 19}, 0xFFFF, nullptr, nullptr},
      {Kind::Static, "A comment", 0x5080000C, {10, 20, 319, 36}, 0xFFFF, nullptr, nullptr},
      {Kind::BitmapButton, "", 0x5000000B, {200, 40, 263, 74}, 111, "IDB_BITMAP1", "IDB_BITMAP2"},
      {Kind::BitmapButton, "", 0x5000000B, {200, 75, 231, 106}, 104, "IDB_BITMAP3", "IDB_BITMAP4"},
      {Kind::BitmapButton, "", 0x5000000B, {200, 110, 231, 141}, 121, "IDB_BITMAP5", "IDB_BITMAP6"},
      {Kind::BitmapButton, "", 0x5000000B, {232, 110, 263, 141}, 122, "IDB_BITMAP7", "IDB_BITMAP8"},
      {Kind::ListBox, "", 0x50A00001, {10, 40, 130, 200}, 120, nullptr, nullptr},
  };
  auto live = frame.LiveControls();
  // Has to stop the test on failure, because the loop below indexes expected, which holds seven
  // entries.
  ASSERT_EQ(live.size(), 7u);
  for (size_t i = 0; i < live.size(); ++i) {
    SCOPED_TRACE("control " + std::to_string(i + 1));
    const Expected& e = expected[i];
    EXPECT_EQ(live[i]->kind, e.kind);
    EXPECT_EQ(live[i]->text, e.text);
    EXPECT_EQ(live[i]->style, e.style);
    EXPECT_EQ(live[i]->rect.left, e.rect.left);
    EXPECT_EQ(live[i]->rect.top, e.rect.top);
    EXPECT_EQ(live[i]->rect.right, e.rect.right);
    EXPECT_EQ(live[i]->rect.bottom, e.rect.bottom);
    EXPECT_EQ(live[i]->id, e.id);
    // The labels and the list have no picture names, and for them the recorded picture must be
    // null.
    EXPECT_EQ(live[i]->up, e.up ? resources::FindBitmap(e.up) : nullptr);
    EXPECT_EQ(live[i]->down, e.down ? resources::FindBitmap(e.down) : nullptr);
  }
  EXPECT_EQ(live[6]->entries, (std::vector<std::string>{"MAIN.C", "MAIN.H"}));
  EXPECT_EQ(frame.title, "Kilnmark [SAMPLE]");
  EXPECT_STREQ(launcherState.commandLine, "Kilnmark [SAMPLE]");
  ASSERT_NE(window.targetList, nullptr);
  EXPECT_EQ(window.targetList, window.controls.targetList.get());
}

TEST_F(MainWindowTest, TheListStopsAtTheFirstEmptyNameAndIsNeverSorted) {
  struct Case {
    std::vector<std::string> targets;
    std::vector<std::string> shown;
  } cases[] = {
      {{"Z.C", "", "A.C"}, {"Z.C"}},
      {{}, {}},
      {{"Z.C", "B.C", "A.C"}, {"Z.C", "B.C", "A.C"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.targets));
    SetProjectLoaded(c.targets);
    BuildControls(window);
    EXPECT_EQ(frame.LiveControls().back()->entries, c.shown);
    // Deleting the controls makes the last live control of the next case that case's own list.
    DeleteControls(window);
  }
}

TEST_F(MainWindowTest, AnEmptyNameGivesEmptyBrackets) {
  SetText(launcherState.project.field(GeneralField::projectName), "");
  SetProjectLoaded({});
  BuildControls(window);
  EXPECT_EQ(frame.title, "Kilnmark []");
  EXPECT_EQ(frame.LiveControls()[0]->text, "");
}

TEST_F(MainWindowTest, DestroyControlsDeletesInOrderAndRemovesTheScript) {
  BuildControls(window);  // built while no project is loaded: DestroyControls leaves it
  DestroyControls(window);
  EXPECT_EQ(frame.LiveControls().size(), 7u);
  // Clears away the first half's controls and their recorded ids, so that the checks below see
  // only the second window.
  DeleteControls(window);
  frame.deletedIds.clear();

  SetProjectLoaded({"MAIN.C"});
  BuildControls(window);
  // Placed in the work folder, because DestroyControls enters that folder before it deletes the
  // script by its bare name.
  drives_.WriteFile("A:\\WORK\\_B_A_C_K.BAT", "old");
  // Changed after the controls were built, so the values checked below must have been read while
  // they were being destroyed.
  frame.rect = {120, 80, 470, 340};
  DestroyControls(window);
  EXPECT_TRUE(frame.LiveControls().empty());
  // The order differs from that of creation: Execute, 104, is built second among the buttons but
  // deleted last of them, just before the list.
  EXPECT_EQ(frame.deletedIds, (std::vector<int>{0xFFFF, 0xFFFF, 111, 121, 122, 104, 120}));
  EXPECT_EQ(window.targetList, nullptr);
  EXPECT_EQ(drives_.ReadFile("A:\\WORK\\_B_A_C_K.BAT"), "");
  EXPECT_EQ(launcherState.windowRect.left, 120);
  EXPECT_EQ(launcherState.windowRect.top, 80);
}

TEST_F(MainWindowTest, EnableProjectMenusSetsTheFourteenItemsInOrder) {
  const std::vector<int> items = {103, 112, 113, 114, 115, 101, 123,
                                  124, 125, 126, 127, 128, 129, 132};
  EnableProjectMenus(window, 1);
  EXPECT_EQ(frame.menuChanges, items);
  for (int command : items) EXPECT_TRUE(frame.Grayed(command)) << command;
  // These commands are not among the fourteen. Read Project, 110, above all has to stay available
  // while no project is loaded.
  for (int command : {130, 110, 102, 200}) EXPECT_FALSE(frame.Grayed(command)) << command;
  EnableProjectMenus(window, 0);
  for (int command : items) EXPECT_FALSE(frame.Grayed(command)) << command;
}

}  // namespace
}  // namespace launcher
