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
