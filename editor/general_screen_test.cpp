/*
 * Runs the general screen and its commands from scripted keys and checks the project record, the
 * file name, saved files and the screens recorded at key waits. A test builds its ScriptedSession
 * before it fills any global, because the session's constructor resets them all. GeneralScreen
 * clears the display before it returns, so what the user saw is read from the recorded screens.
 * UsedExactly then catches both a key that was never read and a wait for one key too many.
 */
#include "editor/general_screen.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "editor/edit_field.h"
#include "editor/editor_state.h"
#include "editor/editor_test_support.h"
#include "platform/dos/temp_drives.h"
#include "project/project_definition.h"
#include "project/project_writer.h"

namespace editor {
namespace {

using project::GeneralField;
using project::ProductItem;
using screen::Ctrl;
using screen::KeyDown;
using screen::KeyEnter;
using screen::KeyEsc;
using screen::KeyUp;

// Points into the global record itself, so a strcpy through it sets the value that the next
// GeneralScreen call draws and edits.
char* Field(GeneralField field) {
  return projectDefinition.field(field);
}

using screen::Repeat;

TEST(GeneralScreen, DrawsTheLayoutWithTheCursorOnProjectName) {
  ScriptedSession session({Ctrl('Q')});
  std::strcpy(Field(GeneralField::projectName), "SAMPLE");
  std::strcpy(Field(GeneralField::workFolder), "C:\\SAMPLE");
  // Seventy characters are five more than fit from column 14 up to LimitColumn 79, so the row must
  // show 65 of them.
  std::string longComment(70, 'c');
  std::strcpy(Field(GeneralField::comment), longComment.c_str());
  std::strcpy(projectFileName, "SAMPLE.PRO");
  EXPECT_EQ(GeneralScreen(), GeneralCommand::Exit);

  // One entry per row, 25 in all. The "[000]" in columns 70 to 74 is not among the texts of
  // DrawGeneralScreen; it is on screen by the time the first field waits for a key.
  const std::vector<std::string> expected = {
      Padded("Project Define File Editor version 1.7").substr(0, 70) + "[000]     ",
      Padded(""),
      Padded("[Define General]"),
      Padded(""),
      Padded("Project Name: SAMPLE"),
      Padded("Execute Name:"),
      Padded("Proj.Comment: " + std::string(65, 'c')),  // columns 14 to 78
      Padded("Work  Folder: C:\\SAMPLE"),
      Padded("MsDos Prompt:"),
      Padded("BackUpFolder:"),
      Padded("BackUp Cmnd :"),
      Padded(""),
      Padded("->[^T] Define Target Files"),
      Padded("->[^P] Define Product Items"),
      Padded("->[^S] Save Project Define File"),
      Padded("->[^R] Rename & Read Project File"),
      Padded("->[^Q] Exit from PROfile Editor"),
      Padded(""),
      Padded(""),
      Padded(""),
      Padded("Project Define File:  SAMPLE.PRO"),
      Padded(""),
      Padded(""),
      Padded(""),
      Padded(""),
  };
  const screen::TextMemory& shown = session.Shown(0);
  for (int row = 0; row < screen::Rows; ++row)
    EXPECT_EQ(RowOf(shown, row), expected[row]) << "row " << row;
  // The mark at column 14 is the field's own cursor, on the first character of the value; the
  // console's cursor stays hidden meanwhile.
  EXPECT_EQ(MarksOf(shown, 4), std::string(14, '.') + "#" + std::string(65, '.'));
  EXPECT_FALSE(shown.cursorShown);
  // Left cleared, cursor and key line on.
  EXPECT_EQ(screen::ScreenRow(0), std::string(80, ' '));
  EXPECT_TRUE(screen::textMemory.cursorShown);
  EXPECT_TRUE(screen::textMemory.functionKeyLine);
}

TEST(GeneralScreen, FieldEditingCases) {
  struct Case {
    const char* name;
    std::vector<screen::KeyEvent> keys;
    std::vector<std::string> fields;  // the seven general fields afterwards
  };
  // Every case starts from these values. Typed characters are inserted at the front, because each
  // new edit of a field begins at its first character.
  const std::vector<std::string> before = {"NAME", "RUN.EXE", "", "", "", "", "OLD"};
  // In the last-field case, six of the seven downs reach field 6 and the seventh stays there. "y"
  // gives "yOLD", the next down stores it and edits the same field anew, and "z" gives "zyOLD". In
  // the two length cases Ctrl-E first empties the field; then 2 of 10 and 5 of 125 typed
  // characters are dropped without ending the edit.
  const std::vector<Case> cases = {
      {"Esc restores the field and stays in it",
       Script({screen::Keys("abc"), {KeyEsc}, screen::Keys("z"), {Ctrl('Q')}}),
       {"zNAME", "RUN.EXE", "", "", "", "", "OLD"}},
      {"cursor up on the first field stays",
       Script({{KeyUp}, screen::Keys("x"), {Ctrl('Q')}}),
       {"xNAME", "RUN.EXE", "", "", "", "", "OLD"}},
      {"cursor down on the last field stays",
       Script({Repeat(KeyDown, 7), screen::Keys("y"), {KeyDown}, screen::Keys("z"), {Ctrl('Q')}}),
       {"NAME", "RUN.EXE", "", "", "", "", "zyOLD"}},
      {"Enter moves down like cursor down",
       Script({{KeyEnter, KeyEnter}, screen::Keys("c"), {KeyUp}, screen::Keys("e"), {Ctrl('Q')}}),
       {"NAME", "eRUN.EXE", "c", "", "", "", "OLD"}},
      {"a command key commits the field being edited",
       Script({{KeyDown}, screen::Keys("my"), {Ctrl('Q')}}),
       {"NAME", "myRUN.EXE", "", "", "", "", "OLD"}},
      {"projectName takes 8 characters",
       Script({{Ctrl('E')}, screen::Keys("ABCDEFGHIJ"), {Ctrl('Q')}}),
       {"ABCDEFGH", "RUN.EXE", "", "", "", "", "OLD"}},
      {"other fields take 120",
       Script({{KeyDown, Ctrl('E')}, Repeat('w', 125), {Ctrl('Q')}}),
       {"NAME", std::string(120, 'w'), "", "", "", "", "OLD"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new session for each case also clears the record, so nothing typed in one case reaches the
    // next.
    ScriptedSession session(c.keys);
    for (int i = 0; i < project::GeneralFieldCount; ++i)
      std::strcpy(projectDefinition.text[i], before[i].c_str());
    EXPECT_EQ(GeneralScreen(), GeneralCommand::Exit);
    for (int i = 0; i < project::GeneralFieldCount; ++i)
      EXPECT_EQ(projectDefinition.text[i], c.fields[i]) << "field " << i;
    EXPECT_TRUE(session.UsedExactly());
  }
}

TEST(GeneralScreen, EscShowsTheRestoredValue) {
  ScriptedSession session(Script({screen::Keys("abc"), {KeyEsc, Ctrl('Q')}}));
  std::strcpy(Field(GeneralField::projectName), "NAME");
  GeneralScreen();
  // The last screen is the one at the wait for Ctrl-Q, after Esc was handled. Eight columns are
  // compared because "abcNAME" took seven, so leftovers of the longer text would show.
  EXPECT_EQ(TextOf(session.LastShown(), 14, 4, 8), "NAME    ");
}

// Typing 66 characters scrolls the window; the row left behind shows the value anew
// from its first character.
TEST(GeneralScreen, FieldLeftIsRedrawnFromItsFirstCharacter) {
  // The letters run through the alphabet, so a row that still began at the second character would
  // read "BCD" and not "ABC". The 66 characters are one more than the 65 columns of the window.
  std::string typed;
  for (int i = 0; i < 66; ++i) typed += static_cast<char>('A' + i % 26);
  ScriptedSession session(Script({{KeyDown}, screen::Keys(typed.c_str()), {KeyDown, Ctrl('Q')}}));
  GeneralScreen();
  // Sixty-six columns are read: 65 characters of the value and column 79, which must stay blank.
  EXPECT_EQ(TextOf(session.LastShown(), 14, 5, 66), typed.substr(0, 65) + " ");
}

TEST(GeneralScreen, CtrlSSavesTheTypedValue) {
  dos::TempDrives drives("A");
  // No Enter comes before Ctrl-S: the command key itself stores "NEW" in the record, and only then
  // does SaveProject run.
  ScriptedSession session(Script({screen::Keys("NEW"), {Ctrl('S')}}));
  std::strcpy(projectFileName, "A:\\P.PRO");
  std::strcpy(projectDefinition.item(ProductItem::ArchiveTool), "LHA");
  EXPECT_EQ(GeneralScreen(), GeneralCommand::Save);
  EXPECT_STREQ(Field(GeneralField::projectName), "NEW");

  // Writes the same record directly as a reference. Equal bytes show that the screen saved the
  // whole record, and the search for "-NNEW" checks the typed value without relying on that
  // comparison.
  ASSERT_EQ(project::WriteProjectFile("A:\\EXPECTED.PRO", projectDefinition), 1);
  std::string saved = drives.ReadFile("A:\\P.PRO");
  EXPECT_EQ(saved, drives.ReadFile("A:\\EXPECTED.PRO"));
  EXPECT_NE(saved.find("[Project Define File for NEW]\r\n-NNEW\r\n"), std::string::npos);
  EXPECT_TRUE(session.UsedExactly());  // a good save waits for no key
}

TEST(GeneralScreen, FailedSaveShowsBothLinesAndWaitsForOneKey) {
  dos::TempDrives drives("A");
  // The "x" answers the wait in ShowFailure. Without that wait the screen would be cleared before
  // anyone could read the two lines.
  ScriptedSession session({Ctrl('S'), 'x'});
  std::strcpy(projectFileName, "A:\\NOFOLDER\\P.PRO");
  EXPECT_EQ(GeneralScreen(), GeneralCommand::Save);
  const screen::TextMemory& shown = session.LastShown();
  // The first text is 23 characters long and the reason starts at column 24, which leaves one
  // blank between them.
  EXPECT_EQ(RowOf(shown, 18), Padded("Cannot write this file, No such file or directory"));
  EXPECT_EQ(RowOf(shown, 19), Padded("Press any key !"));
  EXPECT_TRUE(session.UsedExactly());
  EXPECT_EQ(drives.ReadFile("A:\\NOFOLDER\\P.PRO"), "");
}

// Rename & Read from the general screen: Ctrl-R, then the file name field.
TEST(RenameAndRead, Cases) {
  struct Case {
    const char* name;
    std::vector<screen::KeyEvent> keys;  // after Ctrl-R
    const char* fileName;
    const char* comment;
    const char* executeName;
    const char* profileEditor;
    const char* dosPrompt;
    std::vector<std::string> targets;  // entries 0 to 2
    const char* output;
  };
  // Enter, cursor down and cursor up all accept the edited name; only Esc drops it, and then no
  // question is asked. The existing file holds just a comment and one target, so the other fields
  // and T1 and T2 must survive the read. For the missing file only the editor item and the DOS
  // prompt change, and nothing is printed.
  const std::vector<Case> cases = {
      {"Esc keeps name and record",
       Script({screen::Keys("X"), {KeyEsc}}),
       "A:\\OLD.PRO",
       "OLD",
       "RUN.EXE",
       "MYED",
       "X:\\SH",
       {"T0", "T1", "T2"},
       ""},
      {"N changes only the name",
       Script({{Ctrl('E')}, screen::Keys("A:\\OTHER.PRO"), {KeyEnter}, screen::Keys("n")}),
       "A:\\OTHER.PRO",
       "OLD",
       "RUN.EXE",
       "MYED",
       "X:\\SH",
       {"T0", "T1", "T2"},
       ""},
      {"Y on an existing file merges it over the record",
       Script({{Ctrl('E')}, screen::Keys("A:\\OTHER.PRO"), {KeyDown}, screen::Keys("Y")}),
       "A:\\OTHER.PRO",
       "FROM FILE",
       "RUN.EXE",
       "MYED",
       "X:\\SH",
       {"NEW.C", "T1", "T2"},
       "Read Project Define File\n"},
      {"Y on a missing file applies the new-file defaults",
       Script({{Ctrl('E')}, screen::Keys("A:\\NONE.PRO"), {KeyUp}, screen::Keys("y")}),
       "A:\\NONE.PRO",
       "OLD",
       "RUN.EXE",
       "Z:\\TALVO.PIF",
       "C:\\COMMAND.COM",
       {"T0", "T1", "T2"},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dos::TempDrives drives("AC");
    drives.WriteFile("A:\\OTHER.PRO", "-CFROM FILE\r\n-TNEW.C\r\n");
    drives.WriteFile("C:\\COMMAND.COM", "");
    ScriptedSession session(Script({{Ctrl('R')}, c.keys}));
    std::strcpy(projectFileName, "A:\\OLD.PRO");
    // The missing-file case expects this path in the ProfileEditor item in place of "MYED".
    std::strcpy(editorPath, "Z:\\TALVO.PIF");
    std::strcpy(Field(GeneralField::comment), "OLD");
    std::strcpy(Field(GeneralField::executeName), "RUN.EXE");
    std::strcpy(Field(GeneralField::dosPrompt), "X:\\SH");
    std::strcpy(projectDefinition.item(ProductItem::ProfileEditor), "MYED");
    for (int i = 0; i < 3; ++i)
      std::snprintf(projectDefinition.targets[i].name, project::TargetNameSize, "T%d", i);

    // The comparison is exact, so the capture also shows that nothing but the reading message
    // reaches standard output.
    testing::internal::CaptureStdout();
    EXPECT_EQ(GeneralScreen(), GeneralCommand::RenameAndRead);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output);
    EXPECT_STREQ(projectFileName, c.fileName);
    EXPECT_STREQ(Field(GeneralField::comment), c.comment);
    EXPECT_STREQ(Field(GeneralField::executeName), c.executeName);
    EXPECT_STREQ(projectDefinition.item(ProductItem::ProfileEditor), c.profileEditor);
    EXPECT_STREQ(Field(GeneralField::dosPrompt), c.dosPrompt);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(projectDefinition.targets[i].name, c.targets[i]) << "target " << i;
    EXPECT_TRUE(session.UsedExactly());
    // The name field was edited in Plain mode and leaves it set; EditGeneralFields sets General
    // again at the next visit.
    EXPECT_EQ(editMode, EditMode::Plain);
  }
}

// A file that is there but fails to read (here a read error, EIO) is not the record:
// Ctrl-R shows why, Ctrl-S refuses to write over it, and naming a file again lifts that.
TEST(RenameAndRead, ReadErrorIsShownAndTheFileIsNotSavedOver) {
  dos::TempDrives drives("A");
  // The link opens normally, but reading from offset 0 fails because no memory is mapped there.
  // Unlike a file without read permission, this also fails for root.
  ASSERT_EQ(0, symlink("/proc/self/mem", drives.Host("A:\\BAD.PRO").c_str()));
  // One script serves three visits. The first names the file, confirms with "y" and dismisses the
  // failure with "x"; the second tries to save and dismisses the refusal with "x"; the third
  // accepts the name unchanged and answers "n".
  ScriptedSession session(Script({{Ctrl('R'), Ctrl('E')},
                                  screen::Keys("A:\\BAD.PRO"),
                                  {KeyEnter},
                                  screen::Keys("yx"),
                                  {Ctrl('S'), 'x', Ctrl('R'), KeyEnter, 'n'}}));
  std::strcpy(projectFileName, "A:\\OLD.PRO");
  EXPECT_EQ(GeneralScreen(), GeneralCommand::RenameAndRead);
  // Two blanks stand before the reason here: this text has 22 characters, one fewer than the text
  // for writing, and the reason column is the same.
  EXPECT_EQ(RowOf(session.LastShown(), 18), Padded("Cannot read this file,  Input/output error"));
  EXPECT_EQ(GeneralScreen(), GeneralCommand::Save);
  EXPECT_EQ(RowOf(session.LastShown(), 18),
            Padded("Cannot write this file, not read: Input/output error"));
  EXPECT_EQ(drives.ReadFile("A:\\OLD.PRO"), "");  // nothing written anywhere
  EXPECT_EQ(GeneralScreen(), GeneralCommand::RenameAndRead);
  EXPECT_TRUE(session.UsedExactly());
  // The reason is cleared once the name is accepted, before the question, so even the answer "n"
  // lifts the refusal.
  EXPECT_STREQ(unreadReason, "");
}

TEST(RenameAndRead, EditsTheNameInItsRowWithoutCommandKeys) {
  // In Plain mode Ctrl-S and Ctrl-Q do not end the edit. If either did, the script would not be
  // used up as expected, with Esc as its last key.
  ScriptedSession session({Ctrl('R'), Ctrl('S'), Ctrl('Q'), KeyEsc});
  std::strcpy(projectFileName, "TEST.PRO");
  EXPECT_EQ(GeneralScreen(), GeneralCommand::RenameAndRead);
  // Index 0 is the wait for Ctrl-R in the general fields; index 1 is the first wait in the name
  // field.
  const screen::TextMemory& shown = session.Shown(1);
  EXPECT_EQ(RowOf(shown, 20), Padded("Project Define File:  TEST.PRO"));
  EXPECT_EQ(MarksOf(shown, 20), std::string(22, '.') + "#" + std::string(57, '.'));
  EXPECT_STREQ(projectFileName, "TEST.PRO");
  EXPECT_TRUE(session.UsedExactly());
}

TEST(AskReadConfirm, TakesYAndNInEitherCaseOnly) {
  struct Case {
    std::vector<screen::KeyEvent> keys;
    bool answer;
  };
  // Lower case is folded by subtracting 0x20, so "y" (0x79) becomes "Y" (0x59) while "x" becomes
  // "X" and is ignored. The key 'Y' + 0x80 is 0xD9 and must not be taken for "Y" by dropping its
  // top bit.
  const std::vector<Case> cases = {
      {{'y'}, true},
      {{'Y'}, true},
      {{'n'}, false},
      {{'N'}, false},
      {{'x', '9', KeyEnter, KeyEsc, KeyDown, 'Y' + 0x80, ' ', 'y'}, true},
      {{'Z', 'j', 'N'}, false},
      // Kanji whose trail bytes are Y (0x8359) and N (0x834E) answer nothing.
      {{screen::DoubleByteKey(0x83, 'Y'), screen::DoubleByteKey(0x83, 'N'), 'n'}, false},
  };
  for (const Case& c : cases) {
    ScriptedSession session(c.keys);
    // AskReadConfirm only adds to a screen that is already open, which GeneralScreen otherwise
    // provides.
    screen::BeginFullScreen();
    EXPECT_EQ(AskReadConfirm(), c.answer) << "keys from " << c.keys[0];
    EXPECT_TRUE(session.UsedExactly()) << "keys from " << c.keys[0];
    const screen::TextMemory& shown = session.Shown(0);
    EXPECT_EQ(RowOf(shown, 21), Padded("Read ? <Y/N>"));
    EXPECT_TRUE(shown.cursorShown);
    // The question has 12 characters in columns 0 to 11, so the cursor stands directly behind it.
    EXPECT_EQ(shown.cursorColumn, 12);
    EXPECT_EQ(shown.cursorRow, 21);
    EXPECT_FALSE(screen::textMemory.cursorShown);
    // Hiding the cursor must be the last thing sent to the console, after the answer was accepted.
    EXPECT_EQ(session.console().sequences.back(), "\x1b[>5h");
  }
}

}  // namespace
}  // namespace editor
