/*
 * Runs the target files screen on scripted keys instead of a terminal, then compares the project's
 * target records and the captured screens with what those keys should give. A test builds its
 * session first and fills in records afterwards, because the expectations count on a new session
 * starting with empty names. Shown(n) is the screen at key wait n, counted from 0, and LastShown
 * the one at the final wait. Typed text goes in front of a name already there, as the field opens
 * with its cursor at the start.
 */
#include "editor/target_files_screen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "editor/edit_field.h"
#include "editor/editor_state.h"
#include "editor/editor_test_support.h"
#include "project/project_definition.h"

namespace editor {
namespace {

using project::TargetKind;
using screen::Ctrl;
using screen::KeyDown;
using screen::KeyEnter;
using screen::KeyEsc;
using screen::KeyTab;
using screen::KeyUp;

project::TargetFile& Target(int i) {
  return projectDefinition.targets[i];
}

using screen::Repeat;

// Builds columns 0 to 78 of a list row: five characters of index, an eleven-character label, a
// blank, then the name from column 17. The name may have at most 62 characters, or the unsigned
// count of blanks would wrap.
std::string ListRow(int index, const char* label, const std::string& name) {
  char number[12];
  std::snprintf(number, sizeof number, "[%03d]", index);
  std::string row = std::string(number) + label + " " + name;
  return row + std::string(79 - row.size(), ' ');  // column 79 is never written
}

TEST(TargetFilesScreen, OpensOnTheFirstPageWithTheCursorOnEntryZero) {
  ScriptedSession session({KeyEsc});
  std::strcpy(Target(0).name, "SAMPLE.C");
  std::strcpy(Target(1).name, "SAMPLE.ICO");
  Target(1).kind = static_cast<unsigned char>(TargetKind::Icon);
  Target(2).kind = static_cast<unsigned char>(TargetKind::Bitmap);
  Target(3).kind = static_cast<unsigned char>(TargetKind::Other);
  Target(4).kind = 9;  // unknown kinds read as Text
  TargetFilesScreen();

  const screen::TextMemory& shown = session.Shown(0);
  // The title fills 41 columns and 29 blanks follow, so "[000]" starts at column 70.
  // TargetFilesScreen writes only the title here; the rest comes from the calls it makes.
  EXPECT_EQ(RowOf(shown, 0), std::string("[Edit and Archive Target File Definithin]") +
                                 std::string(29, ' ') + "[000]     ");
  EXPECT_EQ(RowOf(shown, 1), std::string(80, ' '));
  EXPECT_EQ(TextOf(shown, 0, 2, 79), ListRow(0, "Text  File:", "SAMPLE.C"));
  EXPECT_EQ(TextOf(shown, 0, 3, 79), ListRow(1, "Icon  File:", "SAMPLE.ICO"));
  EXPECT_EQ(TextOf(shown, 0, 4, 79), ListRow(2, "BitmapFile:", ""));
  EXPECT_EQ(TextOf(shown, 0, 5, 79), ListRow(3, "Other Kind:", ""));
  EXPECT_EQ(TextOf(shown, 0, 6, 79), ListRow(4, "Text  File:", ""));
  EXPECT_EQ(TextOf(shown, 0, 21, 79), ListRow(19, "Text  File:", ""));
  EXPECT_EQ(RowOf(shown, 22), std::string(80, ' '));
  EXPECT_EQ(RowOf(shown, 23), std::string(80, ' '));
  EXPECT_EQ(RowOf(shown, 24), std::string("[^T]Normal [^I]Icon file  [^B]Bitmap  [^O]Other Type") +
                                  std::string(28, ' '));
  // The one marked cell is the cursor at column 17, where the name begins.
  EXPECT_EQ(MarksOf(shown, 2), std::string(17, '.') + "#" + std::string(62, '.'));
  EXPECT_EQ(editMode, EditMode::Targets);
}

TEST(TargetFilesScreen, ScrollsOneEntryAtTheBottomRow) {
  // Nineteen Enters bring the cursor to the page's last row and the twentieth scrolls, so entry 20
  // is on screen row 21 with entry 1 at the top. Ctrl-O stores the typed name before Esc, which
  // would drop it.
  ScriptedSession session(Script({Repeat(KeyEnter, 20), screen::Keys("T"), {Ctrl('O'), KeyEsc}}));
  TargetFilesScreen();
  EXPECT_STREQ(Target(20).name, "T");
  EXPECT_EQ(Target(20).kind, static_cast<unsigned char>(TargetKind::Other));
  const screen::TextMemory& shown = session.LastShown();
  EXPECT_EQ(TextOf(shown, 0, 2, 5), "[001]");
  EXPECT_EQ(TextOf(shown, 0, 21, 79), ListRow(20, "Other Kind:", "T"));
  EXPECT_EQ(MarksOf(shown, 21), std::string(17, '.') + "#" + std::string(62, '.'));
}

TEST(TargetFilesScreen, StopsAtEntry199AndAtEntry0) {
  // The first 19 Enters move the cursor down and the other 180 scroll, which puts the top at 180,
  // its limit. Enter after "Z" stores it but cannot move, so "Y" lands in front of it in the same
  // entry.
  ScriptedSession session(Script({Repeat(KeyEnter, 199),
                                  screen::Keys("Z"),
                                  {KeyEnter},
                                  screen::Keys("Y"),
                                  {KeyDown},
                                  {KeyEsc}}));
  TargetFilesScreen();
  EXPECT_STREQ(Target(199).name, "YZ");
  const screen::TextMemory& shown = session.LastShown();
  EXPECT_EQ(TextOf(shown, 0, 2, 5), "[180]");
  EXPECT_EQ(TextOf(shown, 0, 21, 25), "[199]Text  File: YZ      ");
  EXPECT_EQ(MarksOf(shown, 21)[17], '#');

  // Up on entry 0 stores "a" and stays there, so "b" goes in front of it; Enter then stores "ba"
  // and moves on to entry 1.
  ScriptedSession top(Script({screen::Keys("a"), {KeyUp}, screen::Keys("b"), {KeyEnter, KeyEsc}}));
  TargetFilesScreen();
  EXPECT_STREQ(Target(0).name, "ba");
  EXPECT_STREQ(Target(1).name, "");
}

TEST(TargetFilesScreen, ScrollsBackOneEntryAtTheTopRow) {
  // After the Enters the top is 1 and the cursor on the last row. Nineteen Ups reach the first row
  // and the twentieth scrolls back to entry 0.
  ScriptedSession session(
      Script({Repeat(KeyEnter, 20), Repeat(KeyUp, 20), screen::Keys("x"), {KeyEnter, KeyEsc}}));
  TargetFilesScreen();
  EXPECT_STREQ(Target(0).name, "x");
  const screen::TextMemory& shown = session.LastShown();
  EXPECT_EQ(TextOf(shown, 0, 2, 5), "[000]");
  EXPECT_EQ(TextOf(shown, 0, 21, 5), "[019]");
}

TEST(TargetFilesScreen, KindKeysStoreTheNameAndSetTheKind) {
  struct Case {
    const char* name;
    screen::KeyEvent key;
    TargetKind kind;
    const char* label;
  };
  const std::vector<Case> cases = {
      {"Ctrl-B", Ctrl('B'), TargetKind::Bitmap, "BitmapFile:"},
      {"Tab", KeyTab, TargetKind::Icon, "Icon  File:"},
      {"Ctrl-I", Ctrl('I'), TargetKind::Icon, "Icon  File:"},
      {"Ctrl-O", Ctrl('O'), TargetKind::Other, "Other Kind:"},
      {"Ctrl-T", Ctrl('T'), TargetKind::Text, "Text  File:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cursor stays on the entry: the second name is typed into the same one.
    ScriptedSession session(Script(
        {screen::Keys("LOGO.BMP"), {c.key}, screen::Keys("X"), {KeyEnter}, {c.key, KeyEsc}}));
    // The two entries start with different kinds, so whichever kind a case sets, at least one of
    // them has to change.
    Target(0).kind = static_cast<unsigned char>(TargetKind::Other);
    Target(1).kind = static_cast<unsigned char>(TargetKind::Bitmap);
    TargetFilesScreen();
    EXPECT_STREQ(Target(0).name, "XLOGO.BMP");
    EXPECT_EQ(Target(0).kind, static_cast<unsigned char>(c.kind));
    // The eight letters use waits 0 to 7 and the kind key wait 8, so wait 9 shows the row redrawn
    // with its new label, before "X" is typed.
    EXPECT_EQ(TextOf(session.Shown(9), 5, 2, 20), std::string(c.label) + " LOGO.BMP");
    // A kind key on an entry with an empty name sets the kind all the same.
    EXPECT_STREQ(Target(1).name, "");
    EXPECT_EQ(Target(1).kind, static_cast<unsigned char>(c.kind));
  }
}

TEST(TargetFilesScreen, EscDropsOnlyTheCurrentTyping) {
  // Ctrl-B and Enter have already stored entry 0 when "B" is typed into entry 1, so Esc can
  // discard only that.
  ScriptedSession session(
      Script({screen::Keys("A"), {Ctrl('B')}, {KeyEnter}, screen::Keys("B"), {KeyEsc}}));
  std::strcpy(Target(1).name, "OLD1");
  TargetFilesScreen();
  EXPECT_STREQ(Target(0).name, "A");
  EXPECT_EQ(Target(0).kind, static_cast<unsigned char>(TargetKind::Bitmap));
  EXPECT_STREQ(Target(1).name, "OLD1");
  EXPECT_TRUE(session.UsedExactly());
}

TEST(TargetFilesScreen, NamesHoldAtMost24Characters) {
  // Of the 26 letters typed, Y and Z find no room.
  ScriptedSession session(Script({screen::Keys("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), {KeyEnter, KeyEsc}}));
  TargetFilesScreen();
  EXPECT_STREQ(Target(0).name, "ABCDEFGHIJKLMNOPQRSTUVWX");
}

TEST(DrawTargetPage, WritesNoRowBeyondEntry199) {
  // No keys are needed, since the page is drawn directly and read from the text memory, not from a
  // captured wait.
  ScriptedSession session({});
  screen::BeginFullScreen();
  std::strcpy(Target(199).name, "LAST");
  // Entries 190 to 199 take screen rows 2 to 11, so rows 12 to 21 must stay as blank as
  // BeginFullScreen left them.
  DrawTargetPage(190);
  EXPECT_EQ(TextOf(screen::textMemory, 0, 11, 79), ListRow(199, "Text  File:", "LAST"));
  EXPECT_EQ(screen::ScreenRow(12), std::string(80, ' '));
  EXPECT_EQ(screen::ScreenRow(21), std::string(80, ' '));
}

}  // namespace
}  // namespace editor
