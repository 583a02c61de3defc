/*
 * Runs Back Up and the Repair commands on temporary drives, with doubles in place of the message
 * boxes, the archive check and the program start. Each test fills the global launcherState through
 * the fixture, calls a command, and then reads back the files, the boxes shown and the command
 * lines started. The starting double only records, so no script or tool runs: a rotated generation
 * 00 stays empty and a deleted target stays deleted, which is how the tests see what the commands
 * did themselves. Where order matters, the atStart callback looks at the disk at the moment of the
 * start.
 */
#include "launcher/backup_commands.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "launcher/launcher_doubles.h"
#include "launcher/launcher_state.h"
#include "platform/dos/drives.h"
#include "platform/dos/temp_drives.h"
#include "platform/dos/test_helpers.h"

namespace launcher {
namespace {

using dos::CurrentFolder;
using project::GeneralField;
using project::ProductItem;

// Spells the archive name out by itself instead of calling ArchivePath, so that a mistake there
// cannot hide in the expected values. SAMPLE has to match the projectName of the fixture. Folder
// "A:" and generation 0 give A:\SAMPLE00.LZH.
std::string Generation(const std::string& folder, int g) {
  char name[32];
  std::snprintf(name, sizeof name, "\\SAMPLE%02d.LZH", g);
  return folder + name;
}

// A loaded project SAMPLE with its work folder on A: and its backup folder on B:. The two drives
// differ so that a test can start from the wrong one and see that a command enters the work
// folder.
class BackupCommandsTest : public ::testing::Test, protected WindowOfDoubles {
 protected:
  // The reset comes before the fields are filled, because launcherState is global and would
  // otherwise carry values from one test into the next.
  void SetUp() override {
    drives_.MakeFolder("A:\\WORK");
    drives_.MakeFolder("B:\\BACKUP");
    ResetLauncherState();
    project::ProjectDefinition& p = launcherState.project;
    SetText(p.field(GeneralField::projectName), "SAMPLE");
    SetText(p.field(GeneralField::workFolder), "A:\\WORK");
    SetText(p.field(GeneralField::backupFolder), "B:\\BACKUP");
    SetText(p.item(ProductItem::ArchiveTool), "LHARC A");
    SetText(p.item(ProductItem::RepairTool), "LHARC X");
    // GONE.C is a target and an archive member but gets no file on disk, so a Repair that reaches
    // the deleting also passes over a target that is missing.
    SetProjectLoaded({"MAIN.C", "MAIN.H", "GONE.C"});
    drives_.WriteFile("A:\\WORK\\MAIN.C", "c");
    drives_.WriteFile("A:\\WORK\\MAIN.H", "h");
    // The generation files made here hold only a few letters and are no LZH archives, so the check
    // has to be scripted: a test names the broken archives and the members.
    window.archiveCheck = &archives_;
    archives_.members = {"MAIN.C", "MAIN.H", "GONE.C"};
  }

  // Generations 00 to 05 in folder, each holding "gN" for the generation it was made as.
  void MakeGenerations(const std::string& folder, const std::set<int>& present) {
    // The text keeps the number the archive was made with while its file name changes. "g0" read
    // from SAMPLE01.LZH therefore means that generation 00 moved up by one.
    for (int g : present) drives_.WriteFile(Generation(folder, g).c_str(), "g" + std::to_string(g));
  }

  // The tests take "" to mean that there is no such generation. This works because MakeGenerations
  // does not write an empty file.
  std::string ContentsOf(const std::string& folder, int g) {
    return drives_.ReadFile(Generation(folder, g).c_str());
  }

  dos::TempDrives drives_{"AB"};
  ScriptedArchiveCheck archives_;
};

TEST_F(BackupCommandsTest, BackUpRotatesThenStartsTheScript) {
  struct Case {
    std::set<int> present;
    const char* after[6];  // contents of generations 00 to 05 afterwards, "" for none
  };
  // Each archive moves up by exactly one and gaps are not closed. With 00, 02 and 04 present, the
  // loop renames 04 to 05, then 02 to 03, then 00 to 01. With 05 present, that one is deleted
  // first, so "g5" appears in no expected row.
  const Case cases[] = {
      {{0, 1, 5}, {"", "g0", "g1", "", "", ""}},
      {{4}, {"", "", "", "", "", "g4"}},
      {{0, 1, 2, 3, 4, 5}, {"", "g0", "g1", "g2", "g3", "g4"}},
      {{0, 2, 4}, {"", "g0", "", "g2", "", "g4"}},
      {{}, {"", "", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    std::string present;
    for (int g : c.present) present += std::to_string(g) + " ";
    // The cases share one backup folder, so archives left by the case before have to go, or they
    // would be rotated along with the new ones.
    for (int g = 0; g <= 5; ++g)
      std::filesystem::remove(drives_.Host(Generation("B:\\BACKUP", g).c_str()));
    MakeGenerations("B:\\BACKUP", c.present);
    starter.starts.clear();
    std::vector<std::string> atStart;  // the rotation is done before the backup starts
    // Reading the folder inside the start shows the state that the backup script would meet. The
    // same check after OnBackUp returns could not tell a rotation before the start from one after
    // it.
    starter.atStart = [&] {
      for (int g = 0; g <= 5; ++g) atStart.push_back(ContentsOf("B:\\BACKUP", g));
    };
    OnBackUp(window);
    // Six entries mean that the callback ran exactly once. The check has to stop the test on
    // failure, because the loop below indexes atStart.
    ASSERT_EQ(atStart.size(), 6u) << present;
    for (int g = 0; g <= 5; ++g) {
      EXPECT_EQ(atStart[g], c.after[g]) << "present " << present << "gen " << g;
      EXPECT_EQ(ContentsOf("B:\\BACKUP", g), c.after[g]) << "present " << present << "gen " << g;
    }
    ASSERT_EQ(starter.starts.size(), 1u) << present;
    EXPECT_EQ(starter.starts[0].commandLine, "_B_A_C_K.BAT");
    EXPECT_EQ(starter.starts[0].folder, "A:\\WORK");
  }
  EXPECT_TRUE(boxes.boxes.empty());
}

// The configured command is passed on whole, with its argument, and the rotation does not depend
// on which command runs.
TEST_F(BackupCommandsTest, ABackupCommandReplacesTheScriptButTheRotationStays) {
  SetText(launcherState.project.field(GeneralField::backupCommand), "MYBACK.BAT full");
  MakeGenerations("B:\\BACKUP", {0});
  OnBackUp(window);
  ASSERT_EQ(starter.starts.size(), 1u);
  EXPECT_EQ(starter.starts[0].commandLine, "MYBACK.BAT full");
  EXPECT_EQ(ContentsOf("B:\\BACKUP", 1), "g0");
}

// The backup's COPY would fail and its DEL remove the new archive: nothing starts.
TEST_F(BackupCommandsTest, BackUpIntoAMissingBackupFolderReportsAndStartsNothing) {
  drives_.WriteFile("B:\\BACKUP\\PLAIN", "a file");
  MakeGenerations("B:\\BACKUP", {0, 5});
  // Four ways for the folder to be unusable: it does not exist, its name belongs to a plain file,
  // its drive is not mapped, or it is a missing folder relative to the current one on B:.
  for (const char* folder : {"B:\\NOPE", "B:\\BACKUP\\PLAIN", "Q:\\BACKUP", "B:NOPE"}) {
    SCOPED_TRACE(folder);
    SetText(launcherState.project.field(GeneralField::backupFolder), folder);
    boxes.boxes.clear();
    // Starting on B: makes the last check of the loop meaningful: A:\WORK can be current
    // afterwards only because OnBackUp entered it.
    dos::SelectDrive(1);
    testing::internal::CaptureStderr();
    OnBackUp(window);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              ToldOnStderr(std::string("cannot start '_B_A_C_K.BAT': backup folder ") + folder +
                           " not found"));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Execute Error[3]");
    EXPECT_TRUE(starter.starts.empty());
    EXPECT_EQ(CurrentFolder(), "A:\\WORK");
  }
  EXPECT_EQ(ContentsOf("B:\\BACKUP", 0), "g0");
  EXPECT_EQ(ContentsOf("B:\\BACKUP", 5), "g5");
  // A relative backup folder is taken from the work folder, as the script takes it.
  drives_.MakeFolder("A:\\WORK\\BK");
  SetText(launcherState.project.field(GeneralField::backupFolder), "BK");
  boxes.boxes.clear();
  OnBackUp(window);
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(starter.starts.size(), 1u);
}

// A generation that cannot move leaves 00 in place: the backup's COPY would replace it.
TEST_F(BackupCommandsTest, ARotationThatCannotFreeGenerationZeroStartsNothing) {
  struct Case {
    const char* what;
    std::set<int> present;  // generations 00 to 04 present as files
    bool fiveAFolder;       // else a read-only file
    bool starts;
  };
  // A generation that cannot move blocks the one below it, up to the first gap. With 00 to 04
  // present and 05 stuck, 04 stays, so 03 has no free name, and so on down to 00. With only 00 and
  // 04 present, 04 stays but 01 is free, so 00 moves and the backup may start.
  const Case cases[] = {
      {"all, 05 read-only", {0, 1, 2, 3, 4}, false, false},
      {"all, 05 a folder", {0, 1, 2, 3, 4}, true, false},
      {"00 and 04, 05 read-only", {0, 4}, false, true},  // 00 still moves to 01
      {"00 and 01, 05 read-only", {0, 1}, false, true},  // 01 to 02 and 00 to 01 still move
      {"none, 05 a folder", {}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The whole folder is rebuilt because the case before may have left a read-only file or a
    // folder under the name of generation 05.
    std::filesystem::remove_all(drives_.Host("B:\\BACKUP"));
    drives_.MakeFolder("B:\\BACKUP");
    MakeGenerations("B:\\BACKUP", c.present);
    std::string five = drives_.Host(Generation("B:\\BACKUP", 5).c_str());
    if (c.fiveAFolder) {
      // The inner folder makes this one non-empty, so that removing a single file or an empty
      // folder could not clear the name.
      drives_.MakeFolder((Generation("B:\\BACKUP", 5) + "\\INSIDE").c_str());
    } else {
      drives_.WriteFile(Generation("B:\\BACKUP", 5).c_str(), "g5");
      std::filesystem::permissions(five, std::filesystem::perms::owner_read);
    }
    boxes.boxes.clear();
    starter.starts.clear();
    testing::internal::CaptureStderr();
    OnBackUp(window);
    std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(starter.starts.size(), c.starts ? 1u : 0u);
    if (c.starts) {
      EXPECT_TRUE(boxes.boxes.empty());
      EXPECT_EQ(told, "");
      EXPECT_EQ(ContentsOf("B:\\BACKUP", 0), "");
    } else {
      EXPECT_EQ(told, ToldOnStderr(
                          "cannot start '_B_A_C_K.BAT': B:\\BACKUP\\SAMPLE00.LZH is still there: "
                          "a generation could not be moved up"));
      ASSERT_EQ(boxes.boxes.size(), 1u);
      EXPECT_EQ(boxes.boxes[0].text, "Execute Error[5]");
      EXPECT_EQ(ContentsOf("B:\\BACKUP", 0), "g0");
    }
    EXPECT_EQ(CurrentFolder(), "A:\\WORK");
  }
}

// Only generation 02 is absent, so a Repair that picked a wrong number would find an archive and
// start the tool. The missing archive is noticed before the work folder is entered, so the final
// check on the current folder, begun from B:\ELSE, covers the EnterWorkFolder that closes
// RestoreFromBackup.
TEST_F(BackupCommandsTest, RepairWithoutTheArchiveReportsAndTouchesNothing) {
  MakeGenerations("B:\\BACKUP", {0, 1, 3});
  drives_.MakeFolder("B:\\ELSE");
  dos::SelectDrive(1);
  dos::ChangeFolder("B:\\ELSE");
  OnRepair2(window);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "No back up file[2]");
  EXPECT_EQ(boxes.boxes[0].caption, "Error");
  EXPECT_EQ(boxes.boxes[0].style, win::MB_OK);
  EXPECT_TRUE(starter.starts.empty());
  EXPECT_EQ(drives_.ReadFile("A:\\WORK\\MAIN.C"), "c");
  EXPECT_EQ(drives_.ReadFile("A:\\WORK\\MAIN.H"), "h");
  EXPECT_EQ(launcherState.restoreGeneration, 2);
  EXPECT_EQ(CurrentFolder(), "A:\\WORK");
}

TEST_F(BackupCommandsTest, RepairFromABrokenArchiveReportsAndTouchesNothing) {
  MakeGenerations("B:\\BACKUP", {0, 1});
  archives_.broken = {"B:\\BACKUP\\SAMPLE01.LZH"};
  dos::SelectDrive(1);
  OnRepair1(window);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "Broken back up file[1]");
  EXPECT_EQ(boxes.boxes[0].caption, "Error");
  EXPECT_TRUE(starter.starts.empty());
  EXPECT_EQ(drives_.ReadFile("A:\\WORK\\MAIN.C"), "c");
  EXPECT_EQ(drives_.ReadFile("A:\\WORK\\MAIN.H"), "h");
  EXPECT_EQ(ContentsOf("B:\\BACKUP", 1), "g1");
  EXPECT_EQ(CurrentFolder(), "A:\\WORK");

  OnRepair(window);  // generation 00 is whole: it restores as before
  // The check is asked once for each Repair, with the full archive path, and the broken generation
  // 01 has no effect on generation 00.
  EXPECT_EQ(archives_.checked,
            (std::vector<std::string>{"B:\\BACKUP\\SAMPLE01.LZH", "B:\\BACKUP\\SAMPLE00.LZH"}));
  EXPECT_EQ(boxes.boxes.size(), 1u);
  ASSERT_EQ(starter.starts.size(), 1u);
  EXPECT_EQ(drives_.ReadFile("A:\\WORK\\MAIN.C"), "");
}

// Back Up returns as soon as the script is started, and until the script copies its archive no
// generation 00 exists. A Repair in that gap has to stop at the missing archive, before it deletes
// a target.
TEST_F(BackupCommandsTest, RepairRightAfterBackUpFindsNoGenerationZero) {
  MakeGenerations("B:\\BACKUP", {0});
  OnBackUp(window);  // the script has not run: there is no new generation 00 yet
  OnRepair(window);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "No back up file[0]");
  EXPECT_EQ(starter.starts.size(), 1u);  // only the backup script
  EXPECT_EQ(drives_.ReadFile("A:\\WORK\\MAIN.C"), "c");
}

TEST_F(BackupCommandsTest, RepairDeletesTheTargetsAndStartsTheRepairTool) {
  struct Case {
    void (*command)(MainWindow&);
    short generation;
    const char* line;
  };
  const Case cases[] = {
      {OnRepair, 0, "LHARC X B:\\BACKUP\\SAMPLE00.LZH"},
      {OnRepair1, 1, "LHARC X B:\\BACKUP\\SAMPLE01.LZH"},
      {OnRepair2, 2, "LHARC X B:\\BACKUP\\SAMPLE02.LZH"},
      {OnRepair3, 3, "LHARC X B:\\BACKUP\\SAMPLE03.LZH"},
  };
  MakeGenerations("B:\\BACKUP", {0, 1, 2, 3});
  drives_.MakeFolder("B:\\ELSE");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The targets are written again for each case because the Repair of the case before deleted
    // them and the double brings nothing back.
    drives_.WriteFile("A:\\WORK\\MAIN.C", "c");
    drives_.WriteFile("A:\\WORK\\MAIN.H", "h");
    dos::SelectDrive(1);  // somewhere else: Repair enters the work folder first
    starter.starts.clear();
    // Two deleted targets read as "", so the initial text has to differ from that, or a tool that
    // was not started would pass the check.
    std::string targetsAtStart = "<not started>";  // the targets go before the tool starts
    starter.atStart = [&] {
      targetsAtStart = drives_.ReadFile("A:\\WORK\\MAIN.C") + drives_.ReadFile("A:\\WORK\\MAIN.H");
    };
    c.command(window);
    EXPECT_EQ(targetsAtStart, "");
    EXPECT_EQ(launcherState.restoreGeneration, c.generation);
    ASSERT_EQ(starter.starts.size(), 1u);
    EXPECT_EQ(starter.starts[0].commandLine, c.line);
    EXPECT_EQ(starter.starts[0].folder, "A:\\WORK");
    EXPECT_EQ(drives_.ReadFile("A:\\WORK\\MAIN.C"), "");
    EXPECT_EQ(drives_.ReadFile("A:\\WORK\\MAIN.H"), "");
    EXPECT_EQ(ContentsOf("B:\\BACKUP", c.generation), "g" + std::to_string(c.generation));
  }
  EXPECT_TRUE(boxes.boxes.empty());
}

// An empty Repair Tool (as a new project has it) or a mistyped one: the targets stay.
TEST_F(BackupCommandsTest, RepairWithARepairToolThatCannotStartDeletesNothing) {
  struct Case {
    const char* tool;
    unsigned result;  // what the start's check finds
    const char* box;
  };
  // CheckStart's result goes into the box unchanged: 11 gives "Execute Error[11]". These values
  // count as failures because they do not exceed win::LastStartError.
  const Case cases[] = {
      {"", 2, "Execute Error[2]"},
      {"LHARX X", 2, "Execute Error[2]"},
      {"README.TXT", 11, "Execute Error[11]"},
  };
  MakeGenerations("B:\\BACKUP", {0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    SetText(launcherState.project.item(ProductItem::RepairTool), c.tool);
    starter.checks.clear();
    starter.checkResult = c.result;
    boxes.boxes.clear();
    dos::SelectDrive(1);
    OnRepair(window);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, c.box);
    // The line is composed as tool, blank, archive. An empty tool therefore leaves a line that
    // begins with the blank, and it is checked in that form.
    EXPECT_EQ(starter.checks,
              std::vector<std::string>{std::string(c.tool) + " B:\\BACKUP\\SAMPLE00.LZH"});
    EXPECT_TRUE(starter.starts.empty());
    EXPECT_EQ(drives_.ReadFile("A:\\WORK\\MAIN.C"), "c");
    EXPECT_EQ(drives_.ReadFile("A:\\WORK\\MAIN.H"), "h");
    EXPECT_EQ(CurrentFolder(), "A:\\WORK");
  }
}

// Only what the archive can bring back is deleted: a name with a blank, which the backup
// script split in two, or a target listed after the backup was made, stays.
TEST_F(BackupCommandsTest, RepairDeletesOnlyTheTargetsTheArchiveHolds) {
  SetProjectLoaded({"MAIN.C", "MY FILE.TXT", "SUB\\PART.C", "NEW.C", "main.h"});
  drives_.MakeFolder("A:\\WORK\\SUB");
  for (const char* name : {"MY FILE.TXT", "SUB\\PART.C", "NEW.C"})
    drives_.WriteFile((std::string("A:\\WORK\\") + name).c_str(), name);
  archives_.members = {"main.c", "MY", "FILE.TXT", "SUB/PART.C", "MAIN.H"};
  MakeGenerations("B:\\BACKUP", {0});
  OnRepair(window);
  EXPECT_TRUE(boxes.boxes.empty());
  ASSERT_EQ(starter.starts.size(), 1u);
  struct Case {
    const char* path;
    const char* after;  // "" when deleted
  };
  const Case cases[] = {
      {"A:\\WORK\\MAIN.C", ""},      {"A:\\WORK\\MAIN.H", ""},
      {"A:\\WORK\\SUB\\PART.C", ""}, {"A:\\WORK\\MY FILE.TXT", "MY FILE.TXT"},
      {"A:\\WORK\\NEW.C", "NEW.C"},
  };
  for (const Case& c : cases) EXPECT_EQ(drives_.ReadFile(c.path), c.after) << c.path;
}

// Case twins: a target is deleted only when a member restores the very file it finds,
// as lharc x places members (exactly first, then without regard to case).
TEST_F(BackupCommandsTest, RepairDeletesByTheRuleExtractingRestoresBy) {
  SetProjectLoaded({"A.TXT", "b.txt", "MAKEFILE"});
  // Both twins have to exist as separate files, so this test needs a host file system that tells
  // upper from lower case, and a WriteFile that creates names exactly as spelled.
  drives_.WriteFile("A:\\WORK\\A.TXT", "upper a");
  drives_.WriteFile("A:\\WORK\\a.txt", "lower a");
  drives_.WriteFile("A:\\WORK\\B.TXT", "upper b");
  drives_.WriteFile("A:\\WORK\\b.txt", "lower b");
  drives_.WriteFile("A:\\WORK\\makefile", "make");
  // For A.TXT the only member alike is a.txt, which finds its own file a.txt, so A.TXT stays. For
  // MAKEFILE the file found is makefile; the member MAKEFILE finds that same file, so it is
  // deleted.
  archives_.members = {"a.txt", "B.TXT", "b.txt", "MAKEFILE"};
  MakeGenerations("B:\\BACKUP", {0});
  OnRepair(window);
  ASSERT_EQ(starter.starts.size(), 1u);
  struct Case {
    const char* path;
    const char* after;  // "" when deleted
  };
  const Case cases[] = {
      {"A:\\WORK\\A.TXT", "upper a"},  // only its twin a.txt is in the archive
      {"A:\\WORK\\a.txt", "lower a"},  // not a target
      {"A:\\WORK\\b.txt", ""},         // its own member
      {"A:\\WORK\\B.TXT", "upper b"},  // not a target
      {"A:\\WORK\\makefile", ""},      // MAKEFILE finds it, and so does the member
  };
  for (const Case& c : cases) EXPECT_EQ(drives_.ReadFile(c.path), c.after) << c.path;
}

// A target that cannot be deleted does not stop the Repair: the others are deleted and the tool
// still starts.
TEST_F(BackupCommandsTest, RepairSkipsAReadOnlyTarget) {
  MakeGenerations("B:\\BACKUP", {0});
  std::filesystem::permissions(drives_.Host("A:\\WORK\\MAIN.H"),
                               std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  OnRepair(window);
  EXPECT_EQ(drives_.ReadFile("A:\\WORK\\MAIN.C"), "");
  EXPECT_EQ(drives_.ReadFile("A:\\WORK\\MAIN.H"), "h");
  EXPECT_EQ(starter.starts.size(), 1u);
}

TEST_F(BackupCommandsTest, AnEmptyBackupFolderMeansTheRootOfTheCurrentDrive) {
  SetText(launcherState.project.field(GeneralField::backupFolder), "");
  // With an empty folder the composed path is \SAMPLE00.LZH, which belongs to whichever drive is
  // current. Back Up makes that A: by entering the work folder, and Repair1 then finds the archive
  // on the same drive.
  MakeGenerations("A:", {0});  // A:\SAMPLE00.LZH
  OnBackUp(window);
  EXPECT_EQ(ContentsOf("A:", 1), "g0");
  OnRepair1(window);
  ASSERT_EQ(starter.starts.size(), 2u);
  EXPECT_EQ(starter.starts[1].commandLine, "LHARC X \\SAMPLE01.LZH");
}

TEST_F(BackupCommandsTest, ArchivePathsBeyond127CharactersAreRefused) {
  // B:\ and a folder name of 111 characters: archive paths of exactly 127 characters.
  std::string fits = "B:\\" + std::string(111, 'F');
  std::string tooLong = fits + "G";  // 128 characters
  for (const std::string& folder : {fits, tooLong}) {
    bool accepted = folder == fits;
    drives_.MakeFolder(folder.c_str());
    MakeGenerations(folder, {0});
    SetText(launcherState.project.field(GeneralField::backupFolder), folder.c_str());
    char path[ArchivePathSize];
    EXPECT_EQ(ArchivePath(path, 0), accepted ? 1 : 0) << folder.size();
    EXPECT_EQ(std::string(path), accepted ? Generation(folder, 0) : "");
    starter.starts.clear();
    boxes.boxes.clear();
    OnBackUp(window);
    EXPECT_EQ(ContentsOf(folder, 0), accepted ? "" : "g0") << folder.size();
    EXPECT_EQ(ContentsOf(folder, 1), accepted ? "g0" : "") << folder.size();
    // When ArchivePath returns 0, each condition in OnBackUp that begins with it is false. The
    // folder check, the rotation and the check for a remaining generation 00 are then all passed
    // over, and only the start is left.
    ASSERT_EQ(starter.starts.size(), 1u);  // the script is started all the same
    drives_.WriteFile("A:\\WORK\\MAIN.C", "c");
    OnRepair1(window);
    EXPECT_EQ(boxes.boxes.size(), accepted ? 0u : 1u) << folder.size();
    EXPECT_EQ(drives_.ReadFile("A:\\WORK\\MAIN.C"), accepted ? "" : "c") << folder.size();
    if (!accepted) {
      EXPECT_EQ(boxes.boxes[0].text, "No back up file[1]");
    }
  }
}

}  // namespace
}  // namespace launcher
