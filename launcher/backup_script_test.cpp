/*
 * Checks the text of the generated backup script and the line breaking behind it, with temporary
 * folders standing for the DOS drives A: and B:. Project fills the global launcherState directly,
 * Script runs WriteBackupScript and reads the file back, and the tests compare the result with the
 * expected text. The work folder must be current before a script is written, because the script's
 * name has no path; SetUp sees to that. One test calls BuildArchiveLine itself and therefore
 * manages batchCursor on its own.
 */
#include "launcher/backup_script.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/launcher_doubles.h"
#include "launcher/launcher_state.h"
#include "platform/dos/temp_drives.h"

namespace launcher {
namespace {

using project::GeneralField;
using project::ProductItem;

class BackupScriptTest : public ::testing::Test {
 protected:
  // The folder is made and its name stored in the project before EnterWorkFolder is called, and
  // the reset comes before the name is stored so that it cannot wipe it.
  void SetUp() override {
    drives_.MakeFolder("A:\\WORK");
    ResetLauncherState();
    SetText(launcherState.project.field(GeneralField::workFolder), "A:\\WORK");
    EnterWorkFolder();
  }

  // Overwrites the project in place. Target names are cut to 24 characters and a NUL, and entries
  // past the new targetCount keep their old names, so the count alone limits what is archived.
  void Project(const char* tool, const char* name, const char* backupFolder,
               const std::vector<std::string>& targets) {
    SetText(launcherState.project.item(ProductItem::ArchiveTool), tool);
    SetText(launcherState.project.field(GeneralField::projectName), name);
    SetText(launcherState.project.field(GeneralField::backupFolder), backupFolder);
    for (size_t i = 0; i < targets.size(); ++i)
      std::snprintf(launcherState.project.targets[i].name, 25, "%s", targets[i].c_str());
    launcherState.targetCount = static_cast<short>(targets.size());
    launcherState.projectLoaded = 1;
  }

  std::string Script() {
    // EXPECT rather than ASSERT, because a GoogleTest ASSERT returns without a value and cannot be
    // used in a function that returns a string.
    EXPECT_EQ(WriteBackupScript(), 1);
    return drives_.ReadFile("A:\\WORK\\_B_A_C_K.BAT");
  }

  dos::TempDrives drives_{"AB"};
};

const std::vector<std::string> twelve = {"WINMAIN.C",   "WINMAIN.H", "DIALOGS.C",  "DIALOGS.H",
                                         "RESOURCE.H",  "SAMPLE.RC", "SAMPLE.DEF", "SAMPLE.ICO",
                                         "TOOLBAR.BMP", "MAKEFILE",  "README.TXT", "HELP.TXT"};

// The first line breaks after SAMPLE.ICO: the head has 15 characters, the seven names up to
// SAMPLE.DEF bring it to 87, which is not above 95, and SAMPLE.ICO with its blank makes 98, which
// closes the line.
TEST_F(BackupScriptTest, TwelveTargetsOnTwoLinesWithCopyAndDel) {
  Project("LHARC A", "SAMPLE", "B:\\BACKUP", twelve);
  EXPECT_EQ(Script(),
            "LHARC A SAMPLE WINMAIN.C WINMAIN.H DIALOGS.C DIALOGS.H RESOURCE.H SAMPLE.RC "
            "SAMPLE.DEF SAMPLE.ICO \r\n"
            "LHARC A SAMPLE TOOLBAR.BMP MAKEFILE README.TXT HELP.TXT \r\n"
            "COPY SAMPLE.LZH B:\\BACKUP\\SAMPLE00.LZH\r\n"
            "DEL SAMPLE.LZH\r\n");
}

TEST_F(BackupScriptTest, SmallProjects) {
  struct Case {
    const char* what;
    const char* name;
    const char* backupFolder;
    std::vector<std::string> targets;
    const char* script;
  };
  const Case cases[] = {
      {"one target",
       "P",
       "B:\\BK",
       {"A.C"},
       "LHARC A P A.C \r\nCOPY P.LZH B:\\BK\\P00.LZH\r\nDEL P.LZH\r\n"},
      {"empty backup folder",
       "SAMPLE",
       "",
       {"A.C"},
       "LHARC A SAMPLE A.C \r\nCOPY SAMPLE.LZH \\SAMPLE00.LZH\r\nDEL SAMPLE.LZH\r\n"},
      {"no targets", "P", "B:\\BK", {}, "COPY P.LZH B:\\BK\\P00.LZH\r\nDEL P.LZH\r\n"},
      // A Linux path joins with '/': there a '\\' would be part of the name.
      {"backup folder as a Linux path",
       "SAMPLE",
       "/srv/bk",
       {"A.C"},
       "LHARC A SAMPLE A.C \r\nCOPY SAMPLE.LZH /srv/bk/SAMPLE00.LZH\r\nDEL SAMPLE.LZH\r\n"},
      {"a DOS folder with '/' keeps the designed '\\'",
       "P",
       "B:/BK",
       {},
       "COPY P.LZH B:/BK\\P00.LZH\r\nDEL P.LZH\r\n"},
  };
  // The rows share one state without a reset between them. In the row without targets, targets[0]
  // still holds "A.C" from an earlier row, and only targetCount 0 keeps it out of the script.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Project("LHARC A", c.name, c.backupFolder, c.targets);
    EXPECT_EQ(Script(), c.script);
  }
}

// The first script leaves batchCursor at 12. If the writer did not start from 0, a cursor of 12
// against two targets would give no archive line at all.
TEST_F(BackupScriptTest, ASecondLoadStartsAgainWithItsFirstTarget) {
  Project("LHARC A", "SAMPLE", "B:\\BACKUP", twelve);
  Script();
  ResetProject();
  Project("LHA A", "OTHER", "B:\\BK", {"X.C", "Y.C"});
  EXPECT_EQ(Script(),
            "LHA A OTHER X.C Y.C \r\nCOPY OTHER.LZH B:\\BK\\OTHER00.LZH\r\n"
            "DEL OTHER.LZH\r\n");
}

TEST_F(BackupScriptTest, ALineAtExactly95TakesOneMoreName) {
  // "LHARC A SAMPLE " is 15 characters; eight names of 9 characters and a blank reach 95.
  std::vector<std::string> names(10, "ABCDE.FGH");
  Project("LHARC A", "SAMPLE", "B:\\BK", names);
  // WriteBackupScript normally does this; here the lines are built without it.
  launcherState.batchCursor = 0;
  char line[ArchiveLineSize];
  ASSERT_EQ(BuildArchiveLine(line), 1);
  // At 95 the loop runs once more, and the ninth name with its blank gives 105. The tenth name is
  // left for the second line.
  EXPECT_EQ(std::strlen(line), 105u);
  EXPECT_EQ(launcherState.batchCursor, 9);
  ASSERT_EQ(BuildArchiveLine(line), 1);
  EXPECT_STREQ(line, "LHARC A SAMPLE ABCDE.FGH ");
  // The cursor is now 10, equal to targetCount, so nothing is left to list.
  EXPECT_EQ(BuildArchiveLine(line), 0);
}

// Each name has 23 characters, 24 with its blank. From a head of 15 the line grows to 39, 63, 87
// and then 111, where it closes, so four names go on a line and 200 names need 50 lines.
TEST_F(BackupScriptTest, TwoHundredLongNamesEachArchivedOnceOnLinesThatFit) {
  std::vector<std::string> names;
  for (int i = 0; i < 200; ++i) {
    char name[25];
    std::snprintf(name, sizeof name, "N%03d_6789012345678901.C", i);
    names.push_back(name);
  }
  Project("LHARC A", "SAMPLE", "B:\\BK", names);
  std::string script = Script();
  std::string expected;  // the names in order, as the archive lines list them
  for (const std::string& n : names) expected += n + " ";
  std::string listed;
  size_t start = 0, end;
  while ((end = script.find("\r\n", start)) != std::string::npos) {
    std::string line = script.substr(start, end - start);
    start = end + 2;
    // Skips the COPY and DEL lines; only archive lines list targets.
    if (line.rfind("LHARC A SAMPLE ", 0) != 0) continue;
    EXPECT_LE(line.size(), 127u) << line;
    // 15 is the length of "LHARC A SAMPLE ", so what remains is the names with their blanks.
    listed += line.substr(15);
  }
  // Comparing the joined names catches a lost, repeated or reordered target at any line break.
  EXPECT_EQ(listed, expected);
  EXPECT_NE(script.find("COPY SAMPLE.LZH B:\\BK\\SAMPLE00.LZH\r\nDEL SAMPLE.LZH\r\n"),
            std::string::npos);
}

// A head of 103 lies above 95 but not above 127, so BuildArchiveLine takes its branch for a single
// target, three times over.
TEST_F(BackupScriptTest, ALongArchiveToolPutsOneTargetOnEachLine) {
  std::string tool(100, 'T');  // with " P " the head is 103 characters
  Project(tool.c_str(), "P", "B:\\BK", {"A.C", "B.C", "C.C"});
  std::string head = tool + " P ";
  EXPECT_EQ(Script(), head + "A.C \r\n" + head + "B.C \r\n" + head + "C.C \r\n" +
                          "COPY P.LZH B:\\BK\\P00.LZH\r\nDEL P.LZH\r\n");
}

TEST_F(BackupScriptTest, AnArchiveLineBeyond127IsNotWritten) {
  std::string tool(124, 'T');  // with " P " the head is 127 characters: still written
  Project(tool.c_str(), "P", "B:\\BK", {"A.C"});
  // The line ends up 131 characters long. The limit of 127 is tested on the head alone when a line
  // takes a single target.
  EXPECT_EQ(Script(), tool + " P A.C \r\nCOPY P.LZH B:\\BK\\P00.LZH\r\nDEL P.LZH\r\n");
  tool += "T";  // 128 characters: no archive line at all
  // The head is now 125 + 4 = 129 characters, so the first BuildArchiveLine call returns 0 and the
  // loop writes nothing.
  Project(tool.c_str(), "PQ", "B:\\BK", {"A.C"});
  EXPECT_EQ(Script(), "COPY PQ.LZH B:\\BK\\PQ00.LZH\r\nDEL PQ.LZH\r\n");
}

TEST_F(BackupScriptTest, AScriptThatCannotBeCreatedGivesZero) {
  Project("LHARC A", "P", "B:\\BK", {"A.C"});
  drives_.MakeFolder("A:\\WORK\\_B_A_C_K.BAT");  // a folder in the way
  EXPECT_EQ(WriteBackupScript(), 0);
}

TEST_F(BackupScriptTest, AScriptNameThatIsALinkIsReplacedNotWrittenThrough) {
  Project("LHARC A", "P", "B:\\BK", {"A.C"});
  drives_.WriteFile("B:\\BASHRC", "keep");
  ASSERT_EQ(
      symlink(drives_.Host("B:\\BASHRC").c_str(), drives_.Host("A:\\WORK\\_b_a_c_k.bat").c_str()),
      0);
  EXPECT_EQ(WriteBackupScript(), 1);
  EXPECT_EQ(drives_.ReadFile("B:\\BASHRC"), "keep");
  EXPECT_EQ(drives_.ReadFile("A:\\WORK\\_b_a_c_k.bat"),
            "LHARC A P A.C \r\nCOPY P.LZH B:\\BK\\P00.LZH\r\nDEL P.LZH\r\n");
  struct stat entry;
  // lstat looks at the entry itself. stat would follow a link and report the regular file behind
  // it, so the check would pass even with the link still in place.
  ASSERT_EQ(lstat(drives_.Host("A:\\WORK\\_b_a_c_k.bat").c_str(), &entry), 0);
  EXPECT_TRUE(S_ISREG(entry.st_mode));
}

}  // namespace
}  // namespace launcher
