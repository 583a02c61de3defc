#include "launcher/launcher_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/dos/drives.h"
#include "platform/dos/temp_drives.h"
#include "platform/dos/test_helpers.h"

namespace {

using launcher::launcherState;
using project::GeneralField;
using project::ProductItem;

using dos::CurrentFolder;

TEST(ResetProject, EmptiesTheProjectAndKeepsTheRest) {
  std::memset(&launcherState, 0x55, sizeof launcherState);
  launcher::ResetProject();
  const project::ProjectDefinition& p = launcherState.project;
  for (int f = 0; f < project::TextFieldCount; ++f) {
    if (f == project::GeneralFieldCount + static_cast<int>(ProductItem::ProfileEditor)) continue;
    for (char c : p.text[f]) ASSERT_EQ(0, c) << "field " << f;
  }
  char profileEditor[project::TextFieldSize] = "TALVO.PIF";
  EXPECT_EQ(0,
            std::memcmp(profileEditor, p.item(ProductItem::ProfileEditor), sizeof profileEditor));
  for (const project::TargetFile& target : p.targets) {
    for (char c : target.name) ASSERT_EQ(0, c);
    ASSERT_EQ(0, target.kind);
  }
  for (char c : launcherState.settingsText) ASSERT_EQ(0, c);
  for (char c : launcherState.infoText) ASSERT_EQ(0, c);
  EXPECT_EQ(0, launcherState.targetCount);
  EXPECT_EQ(-1, launcherState.restoreGeneration);
  // Untouched: the loaded flag, the script cursor, the buffers and the window position.
  EXPECT_EQ(0x5555, launcherState.projectLoaded);
  EXPECT_EQ(0x5555, launcherState.batchCursor);
  EXPECT_EQ(0x55, launcherState.commandLine[255]);
  EXPECT_EQ(0x55, launcherState.projectPath[0]);
  EXPECT_EQ(0x5555, launcherState.windowLeft);
  EXPECT_EQ(0x5555, launcherState.windowRect.bottom);
}

TEST(ClearProjectPath, ZeroesAll128Bytes) {
  std::memset(launcherState.projectPath, 'x', sizeof launcherState.projectPath);
  launcher::ClearProjectPath();
  for (char c : launcherState.projectPath) ASSERT_EQ(0, c);
}

TEST(EnterWorkFolder, SelectsTheDriveThenTheRootThenTheFolder) {
  struct Case {
    const char* workFolder;
    const char* current;  // current drive and folder afterwards
  } cases[] = {
      {"A:\\WORK", "A:\\WORK"}, {"A:WORK", "A:\\WORK"},  // from A's root, not from A:\OTHER
      {"A:\\MISSING", "A:\\"},  // a folder that is not there leaves A's root
      {"A:", "A:\\"},           {"A:\\work", "A:\\WORK"},  // found as on a FAT disk
      {"a:\\WORK", "B:\\"},                                // a lower-case letter selects no drive
      {"C:\\WORK", "B:\\"},                                // nor does an absent drive
      {"\\SUB", "B:\\SUB"},     {"", "B:\\SUB"},           // nothing at all
      {"ALPHA", "A:\\ALPHA"},  // the first character alone names the drive, colon or not
  };
  dos::TempDrives drives("AB");
  drives.MakeFolder("A:\\WORK");
  drives.MakeFolder("A:\\OTHER\\WORK");
  drives.MakeFolder("B:\\SUB");
  drives.MakeFolder("A:\\ALPHA");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.workFolder);
    ASSERT_EQ(1, dos::ChangeFolder("A:\\OTHER"));
    dos::SelectDrive(1);
    ASSERT_EQ(1, dos::ChangeFolder("B:\\SUB"));
    std::strcpy(launcherState.project.field(GeneralField::workFolder), c.workFolder);
    launcher::EnterWorkFolder();
    EXPECT_EQ(c.current, CurrentFolder());
  }
}

}  // namespace
