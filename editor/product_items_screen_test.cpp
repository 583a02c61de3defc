/*
 * Drives the product items screen with scripted keys and checks both the project record and the
 * cells shown. Each test creates its ScriptedSession first, then fills the items it needs, and
 * runs the screen or the drawing function. The scripts for ProductItemsScreen end with Esc, which
 * is what ends its loop. Comparing the record afterwards tells stored text from text that was only
 * typed.
 */
#include "editor/product_items_screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "editor/edit_field.h"
#include "editor/editor_state.h"
#include "editor/editor_test_support.h"
#include "platform/dos/drives.h"
#include "platform/dos/temp_drives.h"
#include "project/project_definition.h"

namespace editor {
namespace {

using project::ProductItem;
using screen::Ctrl;
using screen::KeyDown;
using screen::KeyEnter;
using screen::KeyEsc;
using screen::KeyRight;
using screen::KeyUp;

// Points into the global record itself, so tests use it both to set an item beforehand and to read
// the result.
char* Item(ProductItem item) {
  return projectDefinition.item(item);
}

TEST(DrawProductItems, LabelsValuesAndKeyLine) {
  ScriptedSession session({});
  std::strcpy(Item(ProductItem::ArchiveTool), "LHA A SAMPLE");
  // At 100 characters this is longer than the 63 cells between columns 16 and 79, so the row must
  // be cut and its last cell stay blank.
  std::string longValue(100, 'v');
  std::strcpy(Item(ProductItem::RepairTool), longValue.c_str());
  screen::BeginFullScreen();
  DrawProductItems();

  const std::vector<std::string> expected = {
      Padded("[Define Product Items]"),
      Padded(""),
      Padded("Archive Tool  : LHA A SAMPLE"),
      Padded("Build Command :"),
      Padded("Clear         :"),
      Padded("Delete        :"),
      Padded("Text Editor   :"),
      Padded("Filer         :"),
      Padded("Bitmap Editor :"),
      Padded("Language Help :"),
      Padded("Icon Editor   :"),
      Padded("Tool 1        :"),
      Padded("Tool 2        :"),
      Padded("Tool 3        :"),
      Padded("Tool 4        :"),
      Padded("Tool 5        :"),
      Padded("Other Editor  :"),
      Padded("PROfile Editor:"),
      Padded("Repair Tool   : " + std::string(63, 'v')),  // columns 16 to 78
      Padded(""),
      Padded("[^R]Refine File"),
      Padded(""),
      Padded(""),
      Padded(""),
      Padded(""),
  };
  for (int row = 0; row < screen::Rows; ++row)
    EXPECT_EQ(screen::ScreenRow(row), expected[row]) << "row " << row;
}

// Enter stores "abc" in item 0 and moves to item 1; the Esc after "xyz" skips the store, so item 1
// keeps "OLD".
TEST(ProductItemsScreen, EscDropsOnlyTheTypingInTheCurrentItem) {
  ScriptedSession session(Script({screen::Keys("abc"), {KeyEnter}, screen::Keys("xyz"), {KeyEsc}}));
  std::strcpy(Item(ProductItem::BuildCommand), "OLD");
  ProductItemsScreen();
  EXPECT_STREQ(Item(ProductItem::ArchiveTool), "abc");
  EXPECT_STREQ(Item(ProductItem::BuildCommand), "OLD");
  EXPECT_TRUE(session.UsedExactly());
  EXPECT_EQ(editMode, EditMode::ProductItems);
}

// At item 0 the first Up stores but does not move, so "a" still lands there. Enter goes to item 1,
// and of the next two Ups one returns to item 0 and the other has no effect. At the far end Down
// stores "q" and stays, "r" goes in front of it, Enter stores "rq", and Esc drops the "s".
TEST(ProductItemsScreen, CursorStaysOnItemQAndOnItemA) {
  // Sixteen steps down from index 0 reach index 16, the last of the seventeen items.
  std::vector<screen::KeyEvent> toQ(16, KeyDown);
  ScriptedSession session(Script({{KeyUp},
                                  screen::Keys("a"),
                                  {KeyEnter},
                                  {KeyUp, KeyUp},
                                  toQ,
                                  screen::Keys("q"),
                                  {KeyDown},
                                  screen::Keys("r"),
                                  {KeyEnter},
                                  screen::Keys("s"),
                                  {KeyEsc}}));
  std::strcpy(Item(ProductItem::ProfileEditor), "P");
  ProductItemsScreen();
  EXPECT_STREQ(Item(ProductItem::ArchiveTool), "a");
  EXPECT_STREQ(Item(ProductItem::BuildCommand), "");
  EXPECT_STREQ(Item(ProductItem::ProfileEditor), "P");
  EXPECT_STREQ(Item(ProductItem::RepairTool), "rq");  // typing inserts at the start
  EXPECT_TRUE(session.UsedExactly());
}

// The item can end as exactly "z" only if none of the four control keys leaves a character in it,
// changes the row or ends the screen.
TEST(ProductItemsScreen, CommandKeysOfOtherScreensDoNothing) {
  ScriptedSession session({Ctrl('P'), Ctrl('Q'), Ctrl('S'), Ctrl('T'), 'z', KeyEnter, KeyEsc});
  ProductItemsScreen();
  EXPECT_STREQ(Item(ProductItem::ArchiveTool), "z");
  EXPECT_TRUE(session.UsedExactly());
}

// The picker starts on A:\ with /TOOLS and EDIT.EXE; D:\ holds /TOOLS with MAKE.EXE.
TEST(ProductItemsScreen, RefineFileOutcomes) {
  struct Case {
    const char* name;
    std::vector<screen::KeyEvent> pickerKeys;
    const char* buildCommand;  // the item after the screen
  };
  // "new" is typed in front of "OLD" before the picker opens, so the buffer holds "newOLD" while
  // the record still holds "OLD". The last two cases tell a refusal, which leaves the record
  // alone, from an acceptance of the unchanged buffer.
  const std::vector<Case> cases = {
      {"program in D:\\TOOLS",
       {'L', 'd', KeyEnter, KeyRight, KeyRight, KeyEnter},
       "D:\\TOOLS\\MAKE.EXE"},
      {"program in the root of A", {KeyRight, KeyEnter}, "A:\\EDIT.EXE"},
      {"Esc in the picker keeps the stored value", {KeyRight, KeyEsc}, "OLD"},
      {"Esc in the drive prompt takes the typed text", {'L', KeyEsc}, "newOLD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dos::TempDrives drives("AD");
    drives.MakeFolder("A:\\TOOLS");
    drives.WriteFile("A:\\EDIT.EXE", "");
    drives.WriteFile("D:\\TOOLS\\MAKE.EXE", "");
    // One Down selects the build command, Ctrl-R hands the following keys to the picker, and the
    // last Esc leaves the items screen.
    ScriptedSession session(
        Script({{KeyDown}, screen::Keys("new"), {Ctrl('R')}, c.pickerKeys, {KeyEsc}}));
    std::strcpy(Item(ProductItem::BuildCommand), "OLD");
    ProductItemsScreen();
    EXPECT_STREQ(Item(ProductItem::BuildCommand), c.buildCommand);
    EXPECT_TRUE(session.UsedExactly());

    // Back on a freshly drawn screen, the cursor on the same item, which shows its value.
    const screen::TextMemory& back = session.LastShown();
    EXPECT_EQ(TextOf(back, 0, 0, 22), "[Define Product Items]");
    EXPECT_EQ(TextOf(back, 0, 20, 15), "[^R]Refine File");
    // Row 3 is the first item row, 2, plus index 1.
    EXPECT_EQ(TextOf(back, 16, 3, std::strlen(c.buildCommand)), c.buildCommand);
    // Exactly one reversed cell, at column 16: the cursor is back at the start of the value, not
    // behind the three typed characters.
    EXPECT_EQ(MarksOf(back, 3), std::string(16, '.') + "#" + std::string(63, '.'));
    // Browsing D in the first case must not leave the current drive changed.
    EXPECT_EQ(dos::CurrentDrive(), 0);
  }
}

}  // namespace
}  // namespace editor
