#include "launcher/command_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "launcher/command_numbers.h"
#include "launcher/launcher_doubles.h"
#include "launcher/launcher_state.h"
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

TEST_F(CommandTableTest, CommandsThatNeedAProjectDoNothingBeforeALoad) {
  FillProjectButDoNotLoad();
  const std::set<int> needing = {101, 103, 104, 111, 112, 113, 114, 115, 120,
                                 121, 122, 123, 124, 125, 126, 127, 128, 129};
  for (int number : needing) {
    const CommandEntry* entry = FindCommand(number);
    ASSERT_NE(entry, nullptr) << number;
    EXPECT_EQ(entry->needsProject, 1) << number;
    EXPECT_EQ(DispatchCommand(window, number), 1) << number;
    EXPECT_TRUE(starter.starts.empty())
        << "command " << number << " started " << starter.starts.front().commandLine;
    EXPECT_TRUE(boxes.boxes.empty()) << "command " << number << " showed a box";
    starter.starts.clear();
    boxes.boxes.clear();
  }
  EXPECT_EQ(drives_.ReadFile("A:\\WORK\\P00.LZH"), "archive");
  EXPECT_EQ(drives_.ReadFile("A:\\WORK\\MAIN.C"), "");
}

TEST_F(CommandTableTest, EditProjectBeforeALoadStartsTheEditor) {
  EXPECT_EQ(FindCommand(IDM_EDITPROJECT)->needsProject, 0);
  EXPECT_EQ(DispatchCommand(window, IDM_EDITPROJECT), 1);
  ASSERT_EQ(starter.starts.size(), 1u);
  EXPECT_EQ(starter.starts[0].commandLine, "TALVO.PIF");
  EXPECT_EQ(starter.starts[0].showState, 9);
}

TEST_F(CommandTableTest, NumbersNamesAndProjectTests) {
  struct Row {
    int number;
    const char* name;
    short needsProject;
    bool handledHere;
  };
  const Row rows[] = {
      {101, "IDM_FILER", 1, true},        {102, "IDM_QUITALL", 0, true},
      {103, "IDM_BACKUP", 1, true},       {104, "IDC_EXECUTE", 1, true},
      {110, "IDM_READPROJECT", 0, true},  {111, "IDC_BUILD", 1, true},
      {112, "IDM_REPAIR", 1, true},       {113, "IDM_REPAIR1", 1, true},
      {114, "IDM_REPAIR2", 1, true},      {115, "IDM_REPAIR3", 1, true},
      {120, "IDC_TARGETLIST", 1, true},   {121, "IDC_CLEAR", 1, true},
      {122, "IDC_DELETE", 1, true},       {123, "IDM_TOOL1", 1, true},
      {124, "IDM_TOOL2", 1, true},        {125, "IDM_TOOL3", 1, true},
      {126, "IDM_TOOL4", 1, true},        {127, "IDM_TOOL5", 1, true},
      {128, "IDM_LANGUAGEHELP", 1, true}, {129, "IDM_MSDOSPROMPT", 1, true},
      {130, "IDM_EDITPROJECT", 0, true},  {132, "IDM_INFORMATION", 1, true},
      {200, "IDM_VERSION", 0, true},
  };
  ASSERT_EQ(commandCount, static_cast<int>(sizeof rows / sizeof rows[0]));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.number);
    const CommandEntry* entry = FindCommand(row.number);
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->name, row.name);
    EXPECT_EQ(entry->needsProject, row.needsProject) << row.name;
    EXPECT_EQ(entry->handler != nullptr, row.handledHere) << row.name;
  }
}

TEST_F(CommandTableTest, NumbersWithoutAHandlerFallThrough) {
  for (int number : {0, 105, 131, 201}) EXPECT_EQ(DispatchCommand(window, number), 0) << number;
  EXPECT_TRUE(starter.starts.empty());
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(CommandTableTest, OnlyTheListsDoubleClickOpensATarget) {
  FillProjectButDoNotLoad();
  SetProjectLoaded({"MAIN.C"});
  EXPECT_EQ(DispatchNotification(window, IDC_TARGETLIST, 1), 0);  // a selection change
  EXPECT_EQ(DispatchNotification(window, IDC_BUILD, LBN_DBLCLK), 0);
  EXPECT_TRUE(starter.starts.empty());
  EXPECT_EQ(DispatchNotification(window, IDC_TARGETLIST, LBN_DBLCLK), 1);
  ASSERT_EQ(starter.starts.size(), 1u);
  EXPECT_EQ(starter.starts[0].commandLine, "SOMETHING.EXE MAIN.C");
}

}  // namespace
}  // namespace launcher
