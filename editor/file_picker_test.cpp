/*
 * Drives the list builder, the picker, the drive prompt and the whole selection with scripted keys
 * on temporary drives. A test lays out folders and files with TempDrives, hands a ScriptedSession
 * the keys to be read, calls the function and then compares its result with the recorded screens.
 * Shown(n) is the screen as it stood when key n was read, counted from 0. UsedExactly proves that
 * the function read the whole script and asked for nothing more. FileList and the current drive
 * are shared state, so the order of the setup steps matters.
 */
#include "editor/file_picker.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "editor/editor_state.h"
#include "editor/editor_test_support.h"
#include "platform/dos/drives.h"
#include "platform/dos/temp_drives.h"
#include "platform/dos/test_helpers.h"

namespace editor {
namespace {

using screen::KeyDown;
using screen::KeyEnter;
using screen::KeyEsc;
using screen::KeyLeft;
using screen::KeyRight;
using screen::KeyUp;

// Copies the first count entries into strings, so a whole listing can be compared in one
// expectation.
std::vector<std::string> ListedEntries(short count) {
  std::vector<std::string> entries;
  for (short i = 0; i < count; ++i) entries.push_back(FileList[i]);
  return entries;
}

using screen::Repeat;

using dos::CurrentFolder;

// A:\ holds folders and files of every kind the list builder looks at.
void MakeRootListing(const dos::TempDrives& drives) {
  drives.MakeFolder("A:\\TOOLS");
  drives.MakeFolder("A:\\.CACHE");  // hidden
  drives.MakeFolder("A:\\LOCKED");  // read-only: attribute 0x11, not a plain folder
  chmod(drives.Host("A:\\LOCKED").c_str(), 0555);
  // EDIT.EXE is created before BUILD.EXE, yet the listing is expected with BUILD.EXE first, so
  // creation order doesn't decide. README.TXT and .HIDDEN.EXE must not be listed.
  for (const char* file : {"A:\\EDIT.EXE", "A:\\RUN.COM", "A:\\GO.BAT", "A:\\APP.PIF",
                           "A:\\README.TXT", "A:\\.HIDDEN.EXE", "A:\\BUILD.EXE"})
    drives.WriteFile(file, "x");
  drives.WriteFile("A:\\tool", "#!/bin/sh\n");  // a Linux program counts as EXE
  chmod(drives.Host("A:\\tool").c_str(), 0755);
}

// Checks the grouping on a root and then on a subfolder. The root has no "/." and "/..", while
// TOOLS starts with both. The hidden and the read-only folder are missing from the expected list.
TEST(BuildFileList, FoldersFirstThenEachProgramKindInSearchOrder) {
  ScriptedSession session({});
  dos::TempDrives drives("A");
  MakeRootListing(drives);
  drives.WriteFile("A:\\TOOLS\\MAKE.EXE", "x");

  short count = BuildFileList();
  EXPECT_EQ(ListedEntries(count),
            (std::vector<std::string>{"/TOOLS", "BUILD.EXE", "EDIT.EXE", "tool", "RUN.COM",
                                      "GO.BAT", "APP.PIF"}));
  // The entry behind the last one must be empty, since the picker draws cells without looking at
  // the count.
  EXPECT_EQ(FileList[count][0], '\0');

  ASSERT_TRUE(dos::ChangeFolder("TOOLS"));
  count = BuildFileList();
  EXPECT_EQ(ListedEntries(count), (std::vector<std::string>{"/.", "/..", "MAKE.EXE"}));
}

// Writes 520 files, eight more than the list can hold, and then lists an empty drive to see that
// nothing of the full list survives.
TEST(BuildFileList, StoresAtMost512AndEmptiesTheRest) {
  ScriptedSession session({});
  dos::TempDrives drives("A");
  for (int i = 0; i < 520; ++i) {
    char name[32];
    // Four digits with leading zeros make name order equal to number order, so entry 511 must be
    // F0511.EXE.
    std::snprintf(name, sizeof name, "A:\\F%04d.EXE", i);
    drives.WriteFile(name, "");
  }
  // A leftover entry that looks like a folder must be overwritten by the first file found.
  std::strcpy(FileList[0], "/STALE");
  EXPECT_EQ(BuildFileList(), 512);
  EXPECT_STREQ(FileList[0], "F0000.EXE");
  EXPECT_STREQ(FileList[511], "F0511.EXE");

  // The new, empty drive is the one listed from here on. Both the first and the last of the 512
  // slots were filled just before, so finding them empty shows that the whole range was cleared.
  dos::TempDrives empty("B");
  EXPECT_EQ(BuildFileList(), 0);
  EXPECT_EQ(FileList[0][0], '\0');
  EXPECT_EQ(FileList[511][0], '\0');
}

// Checks the layout on the first screen and the moved highlight on the second. Seven entries fill
// row 2 with five cells and put the other two into row 3.
TEST(FilePicker, DrawsTheGridFolderAndKeyLine) {
  dos::TempDrives drives("A");
  MakeRootListing(drives);
  ScriptedSession session({KeyRight, KeyEsc});
  short count = BuildFileList();
  EXPECT_EQ(FilePicker(count), PickerEscape);

  const screen::TextMemory& first = session.Shown(0);
  // The title has 28 characters, and 52 blanks fill the row to 80.
  EXPECT_EQ(RowOf(first, 0), std::string("File Refine .. Please Select") + std::string(52, ' '));
  EXPECT_EQ(RowOf(first, 2), std::string("/TOOLS          BUILD.EXE       EDIT.EXE        "
                                         "tool            RUN.COM         "));
  EXPECT_EQ(TextOf(first, 0, 3, 32), std::string("GO.BAT          APP.PIF         "));
  EXPECT_EQ(RowOf(first, 4), std::string(80, ' '));
  EXPECT_EQ(RowOf(first, 23), std::string("A:\\") + std::string(77, ' '));
  EXPECT_EQ(RowOf(first, 24), std::string("[L]Log Disk") + std::string(69, ' '));
  // The highlight covers a full cell of 16 columns, not just the name in it.
  EXPECT_EQ(MarksOf(first, 2), std::string(16, '#') + std::string(64, '.'));
  // After KeyRight the first cell must be unmarked again, with only columns 16 to 31 marked.
  EXPECT_EQ(MarksOf(session.Shown(1), 2),
            std::string(16, '.') + std::string(16, '#') + std::string(48, '.'));
  // Leaving clears the screen with the cursor shown again.
  EXPECT_EQ(screen::ScreenRow(2), std::string(80, ' '));
  EXPECT_EQ(session.console().sequences.back(), "\x1b[>5l\x1b[>1l\x1b*");
}

// Twelve levels of nine characters behind "A:" make a path of 110 characters. Row 23 may show only
// the first 80, and the key line in row 24 must stay intact.
TEST(FilePicker, LongFolderIsCutAtTheEndOfItsRow) {
  dos::TempDrives drives("A");
  std::string folder = "A:";
  for (int level = 0; level < 12; ++level) folder += "\\FOLDER" + std::to_string(10 + level);
  drives.WriteFile((folder + "\\RUN.EXE").c_str(), "");
  ASSERT_TRUE(dos::ChangeFolder(folder.c_str()));
  ASSERT_GT(folder.size(), 80u);
  ScriptedSession session({KeyEsc});
  FilePicker(BuildFileList());
  EXPECT_EQ(RowOf(session.Shown(0), 23), folder.substr(0, 80));
  EXPECT_EQ(RowOf(session.Shown(0), 24), std::string("[L]Log Disk") + std::string(69, ' '));
}

// Each case runs the picker from the first cell and compares the index or special result. Down 19
// and right 4 reach cell 99; one up and one left from there give 18 * 5 + 3 = 93.
TEST(FilePicker, HighlightStopsAtTheGridEdgesAndKeysGiveTheirResults) {
  struct Case {
    const char* name;
    std::vector<screen::KeyEvent> keys;
    short result;
  };
  // An event with a zero low byte whose scan code is none of the four cursor keys, so it must
  // leave the highlight alone.
  const screen::KeyEvent otherScan = 0x50 << 8;
  const std::vector<Case> cases = {
      {"Enter on the first cell", {KeyEnter}, 0},
      {"left and up at the corner stay", {KeyLeft, KeyUp, KeyEnter}, 0},
      {"right stops in column 4", Script({Repeat(KeyRight, 7), {KeyEnter}}), 4},
      {"down stops in row 19", Script({Repeat(KeyDown, 25), {KeyEnter}}), 95},
      {"last cell", Script({Repeat(KeyDown, 19), Repeat(KeyRight, 4), {KeyEnter}}), 99},
      {"back from the corner",
       Script({Repeat(KeyDown, 19), Repeat(KeyRight, 4), {KeyUp, KeyLeft, KeyEnter}}), 93},
      {"other keys do nothing", {otherScan, 'x', ' ', screen::Ctrl('R'), KeyRight, KeyEnter}, 1},
      {"Esc", {KeyRight, KeyEsc}, PickerEscape},
      {"L", {KeyDown, 'L'}, PickerLogDisk},
      {"l", {'l'}, PickerLogDisk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedSession session(c.keys);
    std::strcpy(FileList[0], "A.EXE");
    // A count of 1 is enough to open the picker. The highlight still moves over all 100 cells,
    // which is why results up to 99 are expected.
    EXPECT_EQ(FilePicker(1), c.result);
    EXPECT_TRUE(session.UsedExactly());
  }
}

// With nothing to choose, the picker must ask for the drive prompt without reading the scripted
// key. The screen is already cleared and the cursor stays hidden, because the early return comes
// before EndFullScreen.
TEST(FilePicker, EmptyListReturnsAtOnceOnAClearedScreen) {
  ScriptedSession session({'x'});
  EXPECT_EQ(FilePicker(0), PickerLogDisk);
  EXPECT_EQ(session.console().nextKey, 0u);
  EXPECT_EQ(screen::ScreenRow(0), std::string(80, ' '));
  EXPECT_FALSE(screen::textMemory.cursorShown);
}

// Of 105 entries the last five have no cell and must not spill into the row below the grid.
TEST(FilePicker, ShowsOnlyTheFirstHundredEntries) {
  dos::TempDrives drives("A");
  for (int i = 0; i < 105; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "A:\\P%03d.EXE", i);
    drives.WriteFile(name, "");
  }
  ScriptedSession session({KeyEsc});
  short count = BuildFileList();
  ASSERT_EQ(count, 105);
  FilePicker(count);
  const screen::TextMemory& shown = session.Shown(0);
  // Entry 99 sits in grid row 19 and column 4, which is screen column 4 * 16 = 64 and screen row 2
  // + 19 = 21.
  EXPECT_EQ(TextOf(shown, 64, 21, 16), "P099.EXE        ");
  EXPECT_EQ(RowOf(shown, 22), std::string(80, ' '));
}

TEST(DrivePrompt, TakesLettersInEitherCaseAndEsc) {
  struct Case {
    const char* name;
    std::vector<screen::KeyEvent> keys;
    short result;
    int drive;  // current afterwards, 0 = A
  };
  // '@' and '[' are the characters just before 'A' and just behind 'Z', so they test both ends of
  // the accepted range. A letter without a drive still returns 1 but leaves drive A current.
  const std::vector<Case> cases = {
      {"upper case", {'B'}, 1, 1},
      {"lower case", {'b'}, 1, 1},
      {"digits and others ignored", {'1', '@', '[', KeyEnter, KeyDown, 'b'}, 1, 1},
      {"absent drive changes nothing", {'Q'}, 1, 0},
      {"Esc", {'5', KeyEsc}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dos::TempDrives drives("AB");
    ScriptedSession session(c.keys);
    EXPECT_EQ(DrivePrompt(), c.result);
    EXPECT_EQ(dos::CurrentDrive(), c.drive);
    EXPECT_TRUE(session.UsedExactly());
    const screen::TextMemory& shown = session.Shown(0);
    EXPECT_EQ(TextOf(shown, 0, 1, 10), "LogDisk:  ");
    // The prompt text takes columns 0 to 8, so the single marked cell at column 9 is where the
    // letter is awaited.
    EXPECT_EQ(MarksOf(shown, 1), std::string(9, '.') + "#" + std::string(70, '.'));
  }
}

// A:\WORK holds PROG.EXE and is current; A:\ holds EDIT.EXE; D:\TOOLS holds MAKE.EXE.
// The listing of A:\WORK is /. /.. PROG.EXE, of A:\ /EMPTY /TOOLS /WORK EDIT.EXE, of
// D:\ /TOOLS; E:\ is empty.
TEST(SelectFile, EveryWayOutGivesItsResultAndRestoresDriveAndFolder) {
  struct Case {
    const char* name;
    std::vector<screen::KeyEvent> keys;
    short result;
    const char* destination;
  };
  const std::vector<Case> cases = {
      {"file in the current folder", {KeyRight, KeyRight, KeyEnter}, 1, "A:\\WORK\\PROG.EXE"},
      {"file in a drive root",
       {KeyRight, KeyEnter, KeyRight, KeyRight, KeyRight, KeyEnter},
       1,
       "A:\\EDIT.EXE"},
      {"/. lists the same folder",
       {KeyEnter, KeyRight, KeyRight, KeyEnter},
       1,
       "A:\\WORK\\PROG.EXE"},
      {"Esc in the picker after moving", {KeyRight, KeyEnter, KeyEsc}, 0, "untouched"},
      {"empty cell shows the picker anew",
       {KeyDown, KeyEnter, KeyRight, KeyRight, KeyEnter},
       1,
       "A:\\WORK\\PROG.EXE"},
      {"another drive",
       {'L', 'd', KeyEnter, KeyRight, KeyRight, KeyEnter},
       1,
       "D:\\TOOLS\\MAKE.EXE"},
      {"Esc in the drive prompt", {KeyRight, KeyEnter, 'l', KeyEsc}, 1, "untouched"},
      {"empty root opens the drive prompt at once", {'L', 'e', KeyEsc}, 1, "untouched"},
      {"absent drive lists the same drive",
       {'L', 'q', KeyRight, KeyRight, KeyEnter},
       1,
       "A:\\WORK\\PROG.EXE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each case, so a folder change in one case can't affect the next.
    dos::TempDrives drives("ADE");
    drives.WriteFile("A:\\WORK\\PROG.EXE", "");
    drives.WriteFile("A:\\EDIT.EXE", "");
    drives.MakeFolder("A:\\EMPTY");
    drives.MakeFolder("A:\\TOOLS");
    drives.WriteFile("D:\\TOOLS\\MAKE.EXE", "");
    ASSERT_TRUE(dos::ChangeFolder("A:\\WORK"));
    ScriptedSession session(c.keys);
    // The preset text shows whether SelectFile wrote anything: it must survive every exit without
    // a chosen file, also the one that returns 1.
    char destination[256] = "untouched";
    EXPECT_EQ(SelectFile(destination, sizeof destination), c.result);
    EXPECT_STREQ(destination, c.destination);
    EXPECT_TRUE(session.UsedExactly());
    EXPECT_EQ(dos::CurrentDrive(), 0);
    EXPECT_EQ(CurrentFolder(), "A:\\WORK");
  }
}

// Down moves to cell 5, which is empty with a single file in the list. Enter there brings a new
// picker, whose first screen is the one at the third key.
TEST(SelectFile, EmptyCellShowsTheHighlightOnTheFirstCellAgain) {
  dos::TempDrives drives("A");
  drives.WriteFile("A:\\PROG.EXE", "");
  ScriptedSession session({KeyDown, KeyEnter, KeyEsc});
  char destination[256] = "";
  EXPECT_EQ(SelectFile(destination, sizeof destination), 0);
  EXPECT_EQ(MarksOf(session.Shown(2), 2), std::string(16, '#') + std::string(64, '.'));
}

// Only the drive that was current at the start gets its folder back. Drive D, number 3 when A is
// 0, stays in the folder opened during browsing.
TEST(SelectFile, KeepsTheFolderOfAnotherDriveWhereTheUserLeftIt) {
  dos::TempDrives drives("AD");
  drives.WriteFile("A:\\PROG.EXE", "");
  drives.WriteFile("D:\\TOOLS\\MAKE.EXE", "");
  ScriptedSession session({'L', 'D', KeyEnter, KeyEsc});
  char destination[256] = "";
  EXPECT_EQ(SelectFile(destination, sizeof destination), 0);
  EXPECT_EQ(CurrentFolder(), "A:\\");
  EXPECT_EQ(dos::DriveFolder(3), "\\TOOLS");
}

TEST(SelectFile, PathThatDoesNotFitTheDestinationIsNotTaken) {
  dos::TempDrives drives("A");
  drives.WriteFile("A:\\LONGFOLD\\PROGRAM.EXE", "");
  ASSERT_TRUE(dos::ChangeFolder("A:\\LONGFOLD"));
  // "A:\LONGFOLD\PROGRAM.EXE" has 23 characters; 23 bytes leave no room for its NUL.
  ScriptedSession session({KeyRight, KeyRight, KeyEnter, KeyEsc});
  char destination[23] = "untouched";
  // Enter on the file is refused and the picker goes on, so the scripted Esc is what ends it, with
  // result 0.
  EXPECT_EQ(SelectFile(destination, sizeof destination), 0);
  EXPECT_STREQ(destination, "untouched");
  EXPECT_TRUE(session.UsedExactly());
}

}  // namespace
}  // namespace editor
