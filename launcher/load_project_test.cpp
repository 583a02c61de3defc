/*
 * Runs LoadProject on real files in two temporary drives and checks what it leaves in the
 * process-wide launcherState. The fixture first puts that state in its start-up form. Load then
 * writes a file, puts its path in projectPath, calls LoadProject and marks the project loaded, and
 * that mark makes a later load in the same test empty the old project first. The tests cover the
 * cuts to names and folders, the target limit, the change of drive and folder, and loads that fail
 * and must leave the earlier project as it was.
 */
#include <errno.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "launcher/launcher_state.h"
#include "platform/dos/drives.h"
#include "platform/dos/temp_drives.h"
#include "platform/dos/test_helpers.h"

namespace {

using launcher::launcherState;
using project::GeneralField;
using project::ProductItem;
using project::TargetKind;

// The values are chosen to trip the launcher's own rules: a 9-character name, a work folder with
// one trailing backslash and a backup folder with two. The four target lines use three different
// key letters, so their kinds can be told apart.
const char SampleFile[] =
    "[Project Define File for SAMPLEPRJ]\r\n-NSAMPLEPRJ\r\n-ESAMPLE.EXE\r\n-CSample program\r\n"
    "-WA:\\WORK\\\r\n-SA:\\COMMAND.COM\r\n-PB:\\BACK\\\\\r\n-R\r\n[Command & Tools Define]\r\n"
    "+AARCHIVE.EXE\r\n+BBUILD.BAT\r\n+PA:\\TALVO.EXE\r\n+Q\r\n[Target Files]\r\n"
    "-TSAMPLE.C\r\n-TSAMPLE.RC\r\n-ISAMPLE.ICO\r\n-BLOGO.BMP\r\n";

using dos::CurrentFolder;

class LoadProject : public testing::Test {
 protected:
  // The state as the main window's construction leaves it.
  LoadProject() {
    // launcherState is shared by the whole process, so what an earlier test loaded would otherwise
    // still be here.
    std::memset(&launcherState, 0, sizeof launcherState);
    // A first load does not call ResetProject itself, because projectLoaded is 0. The default
    // profile editor and the restoreGeneration of -1 must therefore be in place before it.
    launcher::ResetProject();
    launcherState.projectLoaded = 0;
    drives_.MakeFolder("A:\\WORK");
    drives_.MakeFolder("B:\\SUB");
  }

  // Writes bytes as the file at dosPath, loads it as Read Project does and returns 1 or 0.
  short Load(const char* dosPath, const std::string& bytes) {
    drives_.WriteFile(dosPath, bytes);
    return Load(dosPath);
  }

  short Load(const char* dosPath) {
    // strcpy writes no further than the NUL, so without this the tail of a longer earlier path
    // would stay in the field.
    launcher::ClearProjectPath();
    std::strcpy(launcherState.projectPath, dosPath);
    std::string err;
    short result = launcher::LoadProject(&err) ? 1 : 0;
    // LoadProject leaves this flag to its caller, and OpenProjectFile sets it in the program.
    // Without it the next load would skip ResetProject and read over the old project. A failed
    // load leaves the flag as it was.
    if (result == 1) launcherState.projectLoaded = 1;
    return result;
  }

  const char* Field(GeneralField f) { return launcherState.project.field(f); }

  dos::TempDrives drives_{"AB"};
};

// Project A fills every text, 200 targets and the Information text with a mark; after
// project B, a small one, no byte of A is left anywhere in the state: B's texts end in
// zeros, the targets past B's one are empty, and the profile editor is the default again.
TEST_F(LoadProject, AfterProjectAThenProjectBNothingOfAIsLeft) {
  std::string a = "[Project Define File for ZQX]\r\n";
  // There is no -W line, so this load leaves the current drive and folder alone.
  for (const char* key : {"-N", "-E", "-C", "-S", "-P", "-R"})
    a += std::string(key) + "ZQXZQXZQX\r\n";
  for (char key = 'A'; key <= 'Q'; ++key) a += std::string("+") + key + "ZQX" + key + " ZQX.C\r\n";
  // 200 is the most targets the state holds, so each entry has to be emptied again by the next
  // load.
  for (int i = 0; i < 200; ++i) a += "-TZQX" + std::to_string(i) + ".C\r\n";
  ASSERT_EQ(1, Load("A:\\A.PRO", a));
  ASSERT_EQ(200, launcherState.targetCount);
  // The last byte is left out so that the text still ends in a NUL.
  std::memset(launcherState.infoText, 'Z', sizeof launcherState.infoText - 1);
  std::memcpy(launcherState.settingsText, "ZQX", 4);

  ASSERT_EQ(1, Load("A:\\B.PRO", "-NB\r\n-CSmall\r\n-TMAIN.C\r\n"));
  EXPECT_EQ(1, launcherState.targetCount);
  EXPECT_STREQ("MAIN.C", launcherState.project.targets[0].name);
  EXPECT_STREQ("TALVO.PIF", launcherState.project.item(ProductItem::ProfileEditor));
  const char* begin = reinterpret_cast<const char*>(&launcherState);
  const char* end = begin + sizeof launcherState;
  const char mark[] = "ZQX";
  // The search takes three bytes of the mark without its NUL, so it also finds the mark in the
  // middle of a longer text.
  const char* left = std::search(begin, end, mark, mark + 3);
  EXPECT_EQ(left, end) << "A's bytes left at offset " << (left - begin);
  // infoText was filled with Z alone, which the search for ZQX cannot find, so its bytes are
  // checked one by one.
  for (char c : launcherState.infoText) ASSERT_EQ(0, c);
}

TEST_F(LoadProject, ReadsTheSampleAndEntersTheWorkFolder) {
  // Starting on drive B means that ending in A:\WORK shows the load changed the drive as well as
  // the folder.
  dos::SelectDrive(1);
  ASSERT_EQ(1, Load("A:\\PROJ\\SAMPLE.PRO", SampleFile));
  EXPECT_STREQ("SAMPLE", Field(GeneralField::projectName));
  EXPECT_STREQ("A:\\WORK", Field(GeneralField::workFolder));
  EXPECT_STREQ("B:\\BACK\\", Field(GeneralField::backupFolder));
  EXPECT_STREQ("A:\\COMMAND.COM", Field(GeneralField::dosPrompt));
  EXPECT_STREQ("BUILD.BAT", launcherState.project.item(ProductItem::BuildCommand));
  EXPECT_STREQ("A:\\TALVO.EXE", launcherState.project.item(ProductItem::ProfileEditor));
  EXPECT_EQ(4, launcherState.targetCount);
  EXPECT_STREQ("LOGO.BMP", launcherState.project.targets[3].name);
  EXPECT_EQ(static_cast<unsigned char>(TargetKind::Bitmap), launcherState.project.targets[3].kind);
  EXPECT_EQ("A:\\WORK", CurrentFolder());
}

// The name keeps at most 6 bytes and a leading blank counts as one, so " 1234567" becomes "
// 12345". In the last case A and two double-byte characters take 5 bytes; a third would end at
// byte 7, so the name stops at 5. The backslash rule applies to the work and backup folders, while
// a comment or a backup command keeps its own.
TEST_F(LoadProject, LauncherRulesForNameAndFolders) {
  struct Case {
    const char* line;
    GeneralField field;
    const char* value;
  } cases[] = {
      {"-NSAMPLEPRJ", GeneralField::projectName, "SAMPLE"},
      {"-nsampleprj", GeneralField::projectName, "sample"},
      {"-N foo", GeneralField::projectName, " foo"},
      {"-N 1234567", GeneralField::projectName, " 12345"},
      {"- Nfoo", GeneralField::projectName, ""},
      {"-NABC", GeneralField::projectName, "ABC"},
      {"-PB:\\BACK\\\\", GeneralField::backupFolder, "B:\\BACK\\"},
      {"-PB:\\BACK\\", GeneralField::backupFolder, "B:\\BACK"},
      {"-PB:\\", GeneralField::backupFolder, "B:"},
      {"-P\\", GeneralField::backupFolder, ""},
      {"-WA:\\WORK\\", GeneralField::workFolder, "A:\\WORK"},
      {"-WA:\\WORK\\\\", GeneralField::workFolder, "A:\\WORK\\"},
      {"-C", GeneralField::comment, ""},
      {"-CSample\\", GeneralField::comment, "Sample\\"},
      {"-RBACK.BAT\\", GeneralField::backupCommand, "BACK.BAT\\"},
      // Code page 932: "表" is 0x95 0x5C, its trail byte no backslash; a name is cut to
      // whole characters.
      {"-PB:\\\x95\x5C", GeneralField::backupFolder, "B:\\\x95\x5C"},
      {"-PB:\\\x95\x5C\\", GeneralField::backupFolder, "B:\\\x95\x5C"},
      {"-N\x95\x5C\x8E\xA6\x90\xDD\x92\xE8", GeneralField::projectName, "\x95\x5C\x8E\xA6\x90\xDD"},
      {"-NA\x95\x5C\x8E\xA6\x90\xDD", GeneralField::projectName, "A\x95\x5C\x8E\xA6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // From the second case on, the load first empties the project. The "- Nfoo" case needs this:
    // its line sets no name, and the name of the case before it must not show through.
    ASSERT_EQ(1, Load("A:\\ONE.PRO", std::string(c.line) + "\r\n"));
    EXPECT_STREQ(c.value, Field(c.field));
  }
}

TEST_F(LoadProject, TargetsAreCountedAndCut) {
  std::string bytes = "-tabcdefghijklmnopqrstuvwxyz.C\r\n";
  // With the first line this makes 201 targets, one more than fits.
  for (int i = 1; i < 201; ++i) bytes += "-OF" + std::to_string(i) + "\r\n";
  ASSERT_EQ(1, Load("A:\\MANY.PRO", bytes));
  EXPECT_EQ(200, launcherState.targetCount);
  // The 28-character name is cut to 24, a to x. The lower-case key -t gives the same kind as -T.
  EXPECT_STREQ("abcdefghijklmnopqrstuvwx", launcherState.project.targets[0].name);
  EXPECT_EQ(static_cast<unsigned char>(TargetKind::Text), launcherState.project.targets[0].kind);
  // F199 fills the last entry, index 199. F200, the 201st target, is dropped without making the
  // load fail.
  EXPECT_STREQ("F199", launcherState.project.targets[199].name);
}

TEST_F(LoadProject, EmptyTargetLinesTakeNoEntry) {
  ASSERT_EQ(1, Load("A:\\GAPS.PRO", "-T\r\n-TA.C\r\n-I\r\n-T\r\n-BC.BMP\r\n-O\r\n"));
  EXPECT_EQ(2, launcherState.targetCount);
  EXPECT_STREQ("A.C", launcherState.project.targets[0].name);
  // The entries close up: C.BMP stands on the fifth line but takes index 1. The target list is
  // filled up to the first empty name, so a gap would hide the targets after it.
  EXPECT_STREQ("C.BMP", launcherState.project.targets[1].name);
  EXPECT_EQ(static_cast<unsigned char>(TargetKind::Bitmap), launcherState.project.targets[1].kind);
  EXPECT_STREQ("", launcherState.project.targets[2].name);
}

TEST_F(LoadProject, WorkFolderSelectsTheDriveItsRootThenTheFolder) {
  drives_.MakeFolder("A:\\OTHER\\WORK");
  struct Case {
    const char* line;
    const char* current;
  } cases[] = {
      {"-WA:\\WORK\\", "A:\\WORK"},
      {"-WA:WORK", "A:\\WORK"},    // from A's root, not A:\OTHER\WORK
      {"-WA:\\GONE", "A:\\"},      // a missing folder leaves the drive's root
      {"-WA:\\", "A:\\"},          // A: after the backslash goes
      {"-WC:\\WORK", "B:\\"},      // an absent drive: the current drive's root
      {"-Cno folder", "B:\\SUB"},  // no -W: drive and folder stay as they were
      {"-W", "B:\\SUB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Each drive has a current folder of its own. A is put in \OTHER, which has a WORK folder too,
    // so A:WORK would end there if the load did not go to A's root first.
    ASSERT_EQ(1, dos::ChangeFolder("A:\\OTHER"));
    ASSERT_EQ(1, dos::ChangeFolder("B:\\SUB"));
    dos::SelectDrive(1);
    // The load succeeds even where the work folder is missing, since LoadProject does not pass on
    // the result of EnterWorkFolder.
    ASSERT_EQ(1, Load("B:\\ONE.PRO", std::string(c.line) + "\r\n"));
    EXPECT_EQ(c.current, CurrentFolder());
  }
}

TEST_F(LoadProject, SecondLoadStartsFromAnEmptyProject) {
  ASSERT_EQ(1, Load("A:\\FIRST.PRO", "-NFIRST\r\n-CFirst\r\n+PMY.PIF\r\n-TA.C\r\n-TB.C\r\n"));
  EXPECT_STREQ("MY.PIF", launcherState.project.item(ProductItem::ProfileEditor));
  // Loading writes nothing to infoText, so this text can disappear only through ResetProject.
  std::strcpy(launcherState.infoText, "old information");
  ASSERT_EQ(1, Load("A:\\SECOND.PRO", "-NSECOND\r\n-TC.C\r\n"));
  EXPECT_STREQ("SECOND", Field(GeneralField::projectName));
  EXPECT_STREQ("", Field(GeneralField::comment));
  EXPECT_STREQ("TALVO.PIF", launcherState.project.item(ProductItem::ProfileEditor));
  EXPECT_EQ(1, launcherState.targetCount);
  EXPECT_STREQ("", launcherState.project.targets[1].name);
  EXPECT_STREQ("", launcherState.infoText);
}

TEST_F(LoadProject, FirstLoadWithoutProfileEditorKeepsTheDefault) {
  // With no +P line in the file, the editor set by the fixture's ResetProject stays.
  ASSERT_EQ(1, Load("A:\\FIRST.PRO", "-NFIRST\r\n"));
  EXPECT_STREQ("TALVO.PIF", launcherState.project.item(ProductItem::ProfileEditor));
}

TEST_F(LoadProject, PathThatDoesNotOpenChangesNothing) {
  ASSERT_EQ(1, Load("A:\\SAMPLE.PRO", SampleFile));
  ASSERT_EQ("A:\\WORK", CurrentFolder());
  // 2 differs from the -1 that ResetProject sets, so a reset before the failed open would be
  // noticed.
  launcherState.restoreGeneration = 2;
  launcher::LauncherState before = launcherState;
  // A missing file, a drive that is not there, a missing folder and an empty path.
  const char* paths[] = {"A:\\MISSING.PRO", "C:\\SAMPLE.PRO", "A:\\NODIR\\SAMPLE.PRO", ""};
  for (const char* path : paths) {
    EXPECT_EQ(0, Load(path)) << path;
    // The project is compared rather than the whole state, because Load itself has changed
    // projectPath.
    EXPECT_EQ(0, std::memcmp(&before.project, &launcherState.project, sizeof before.project))
        << path;
    EXPECT_EQ(4, launcherState.targetCount) << path;
    EXPECT_EQ(2, launcherState.restoreGeneration) << path;
    EXPECT_EQ("A:\\WORK", CurrentFolder()) << path;
  }
}

// A file that opens but whose reading fails is no project: everything stays as it was,
// and the reason comes back with its number.
TEST_F(LoadProject, ReadErrorChangesNothing) {
  ASSERT_EQ(1, Load("A:\\SAMPLE.PRO", SampleFile));
  // /proc/self/mem opens like a file, but reading at address 0, where nothing is mapped, fails.
  // The failure thus comes after LoadProject has already reset the project, and the state must be
  // restored from its copy.
  ASSERT_EQ(0, symlink("/proc/self/mem", drives_.Host("A:\\BAD.PRO").c_str()));  // EIO
  launcher::LauncherState before = launcherState;
  std::strcpy(launcherState.projectPath, "A:\\BAD.PRO");
  std::string err;
  int code = 0;
  EXPECT_FALSE(launcher::LoadProject(&err, &code));
  EXPECT_EQ(EIO, code);
  EXPECT_EQ("Input/output error", err);
  // The test changed the path itself, so it is put back before the whole state is compared. The
  // earlier path is the longer one, 13 characters against 10, so it covers the bytes of the other.
  std::strcpy(launcherState.projectPath, before.projectPath);
  EXPECT_EQ(0, std::memcmp(&before, &launcherState, sizeof before));
  EXPECT_EQ("A:\\WORK", CurrentFolder());
}

TEST_F(LoadProject, PathThatDoesNotFitIsRefused) {
  drives_.WriteFile("A:\\SAMPLE.PRO", SampleFile);
  std::memset(launcherState.projectPath, 'x', sizeof launcherState.projectPath);
  std::memcpy(launcherState.projectPath, "A:\\SAMPLE.PRO", 13);  // no NUL in 128 bytes
  launcher::LauncherState before = launcherState;
  std::string err;
  // Leaving out the code argument is allowed: LoadProject then keeps the number in a local
  // variable.
  EXPECT_FALSE(launcher::LoadProject(&err));
  EXPECT_EQ(0, std::memcmp(&before, &launcherState, sizeof before));
}

}  // namespace
