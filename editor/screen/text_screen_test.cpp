/*
 * Drives the screen operations and reads the results back from the global text memory. The fixture
 * puts a scripted console behind ReadKey and clears the screen before each of its tests, so they
 * all start from blank cells with the cursor and the function-key line off. The scripted console
 * also records the control sequences and the screens it was shown. The last test runs outside the
 * fixture, with no console installed.
 */
#include "editor/screen/text_screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editor/screen/scripted_console.h"

namespace screen {
namespace {

class TextScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto owned = std::make_unique<ScriptedConsole>(std::vector<KeyEvent>{'a', KeyLeft});
    // The pointer is taken before ownership moves to InstallConsole. It stays valid until TearDown
    // installs another console, which destroys this one.
    console = owned.get();
    InstallConsole(std::move(owned));
    // This also records the first control sequence, which the test of the console sequences has to
    // count.
    BeginFullScreen();
  }
  void TearDown() override { InstallConsole(nullptr); }

  // Writes the first byte of each character cell only; second bytes and attributes stay as they
  // were.
  static void Fill(int row, char c) {
    for (int column = 0; column < Columns; ++column)
      textMemory.characters[(row * Columns + column) * 2] = static_cast<unsigned char>(c);
  }
  ScriptedConsole* console = nullptr;
};

// The limit is the first column not written, and column 79 is the last in any case. Three kanji in
// columns 70 to 74 need six cells: two fill 70 to 73, and the third would have its trail byte at
// 75, so 74 stays blank. In "ABCD\x95" the last byte has no trail byte behind it, so it counts as
// a single character and is written.
TEST_F(TextScreenTest, PutFieldWritesTextThenBlanksUpToItsLimit) {
  struct Case {
    short column, limit;
    const char* text;
    std::string expected;  // row 2 after the call, on a row filled with '#'
  } cases[] = {
      {16, 79, "XYZ", std::string(16, '#') + "XYZ" + std::string(60, ' ') + "#"},
      {5, 200, "AB", std::string(5, '#') + "AB" + std::string(73, ' ')},
      {30, 30, "AB", std::string(80, '#')},
      {70, 75, "0123456789", std::string(70, '#') + "01234" + std::string(5, '#')},
      {0, 79, "", std::string(79, ' ') + "#"},
      // Double-byte characters of code page 932 are never cut: one that would end outside
      // the span leaves its cell blank. The trail byte 0x96 may also be a lead byte.
      {70, 75, "\x95\x5C\x8E\xA6\x95\x5C",
       std::string(70, '#') + "\x95\x5C\x8E\xA6 " + std::string(5, '#')},
      {70, 74, "\x96\x96\x96\x96\x96\x96",
       std::string(70, '#') + "\x96\x96\x96\x96" + std::string(6, '#')},
      {76, 200, "A\x95\x5C\x95\x5C", std::string(76, '#') + "A\x95\x5C "},
      {70, 75, "ABCD\x95", std::string(70, '#') + "ABCD\x95" + std::string(5, '#')},
  };
  for (const Case& c : cases) {
    // The neighbouring rows are filled too, so that a write running over either end of row 2 would
    // show.
    Fill(1, '#');
    Fill(2, '#');
    Fill(3, '#');
    SCOPED_TRACE(testing::Message()
                 << "column " << c.column << " limit " << c.limit << " text \"" << c.text << "\"");
    PutField(c.column, 2, c.text, c.limit);
    EXPECT_EQ(ScreenRow(2), c.expected);
    EXPECT_EQ(ScreenRow(1), std::string(80, '#'));
    EXPECT_EQ(ScreenRow(3), std::string(80, '#'));
  }
}

TEST_F(TextScreenTest, PutFieldNeverReadsPastTheTerminator) {
  char text[4] = {'A', 'B', '\0', 'Z'};  // the Z behind the NUL must never show
  // The field is 79 columns wide and the array has four bytes, so the blanks must come from
  // PutField remembering that the text ended, not from reading on.
  PutField(0, 0, text, 79);
  EXPECT_EQ(ScreenText(0, 0, 5), "AB   ");
}

TEST_F(TextScreenTest, PutTextWritesOnlyItsCharacters) {
  Fill(4, '#');
  PutText(70, 4, "HELLO");
  EXPECT_EQ(ScreenRow(4), std::string(70, '#') + "HELLO" + std::string(5, '#'));
  PutText(10, 4, "");
  EXPECT_EQ(ScreenRow(4), std::string(70, '#') + "HELLO" + std::string(5, '#'));
  // Cells run on into the next row; nothing is written past the last cell.
  PutText(78, 5, "abcd");
  EXPECT_EQ(ScreenText(78, 5, 4), "abcd");
  // Column 78 of row 24 is cell 1998, so x and y take the last two cells and z, at cell 2000, is
  // dropped.
  PutText(78, 24, "xyz");
  EXPECT_EQ(ScreenText(78, 24, 2), "xy");
}

TEST_F(TextScreenTest, WritesSetTheSecondByteToZeroAndLeaveAttributes) {
  // Cell 3 * 80 + 4 = 244 starts at byte 488. The stale 0x55 at byte 489 must be cleared, while
  // the attribute must survive.
  textMemory.characters[2 * (3 * 80 + 4) + 1] = 0x55;
  textMemory.attributes[2 * (3 * 80 + 4)] = 0x41;
  PutText(4, 3, "Q");
  EXPECT_EQ(textMemory.characters[2 * (3 * 80 + 4)], 'Q');
  EXPECT_EQ(textMemory.characters[2 * (3 * 80 + 4) + 1], 0);
  EXPECT_EQ(textMemory.attributes[2 * (3 * 80 + 4)], 0x41);
}

TEST_F(TextScreenTest, MarkSpanReversesItsCellsOnly) {
  // MarkSpan zeroes the second attribute byte of each cell it marks, whereas MarkCell leaves that
  // byte alone.
  textMemory.attributes[2 * (5 * 80 + 64) + 1] = 0x77;
  MarkSpan(64, 5, 1, 16);
  for (int column = 0; column < 80; ++column) {
    EXPECT_EQ(IsReversed(column, 5), column >= 64) << "row 5 column " << column;
    EXPECT_FALSE(IsReversed(column, 6)) << "row 6 column " << column;
  }
  EXPECT_EQ(textMemory.attributes[2 * (5 * 80 + 64) + 1], 0);
  MarkSpan(64, 5, 0, 16);
  for (int column = 64; column < 80; ++column) EXPECT_FALSE(IsReversed(column, 5));
  // A count of zero or below marks nothing.
  MarkSpan(0, 7, 1, 0);
  MarkSpan(0, 7, 1, -3);
  EXPECT_FALSE(IsReversed(0, 7));
  // The span starts at cell 1995, so five cells are marked and the other fifteen fall outside the
  // planes.
  MarkSpan(75, 24, 1, 20);  // stops at the last cell
  EXPECT_TRUE(IsReversed(79, 24));
}

// Only bit 0x04 may change: 0x4B lacks it, so switching it off leaves 0x4B and switching it on
// gives 0x4F. Repeating either state changes nothing.
TEST_F(TextScreenTest, MarkCellChangesOnlyTheReverseBit) {
  struct Case {
    unsigned char before;
    short on;
    unsigned char after;
  } cases[] = {
      {0xE1, 1, 0xE5}, {0xE5, 1, 0xE5}, {0xE5, 0, 0xE1},
      {0x4B, 0, 0x4B}, {0x4B, 1, 0x4F}, {0x00, 1, 0x04},
  };
  for (const Case& c : cases) {
    int offset = 2 * (10 * 80 + 20);
    textMemory.attributes[offset] = c.before;
    textMemory.attributes[offset + 1] = 0x99;
    MarkCell(20, 10, c.on);
    EXPECT_EQ(textMemory.attributes[offset], c.after)
        << "before " << int(c.before) << " on " << c.on;
    EXPECT_EQ(textMemory.attributes[offset + 1], 0x99) << "before " << int(c.before);
  }
}

TEST_F(TextScreenTest, ConsoleSequencesChangeTheConsoleState) {
  PutText(0, 0, "dirty");
  MarkSpan(0, 1, 1, 80);
  EndFullScreen();
  EXPECT_EQ(ScreenRow(0), std::string(80, ' '));
  EXPECT_FALSE(IsReversed(3, 1));
  // Byte 2 * 83 is the attribute of row 1, column 3, one of the cells reversed above.
  EXPECT_EQ(textMemory.attributes[2 * 83], NormalAttribute);
  EXPECT_TRUE(textMemory.cursorShown);
  EXPECT_TRUE(textMemory.functionKeyLine);

  PutText(0, 0, "dirty");
  BeginFullScreen();
  EXPECT_EQ(ScreenRow(0), std::string(80, ' '));
  EXPECT_FALSE(textMemory.cursorShown);
  EXPECT_FALSE(textMemory.functionKeyLine);

  ShowPromptCursor();
  EXPECT_TRUE(textMemory.cursorShown);
  // The model counts from 0 and the control sequence from 1, so column 12 and row 21 go out as
  // "22;13".
  EXPECT_EQ(textMemory.cursorColumn, 12);
  EXPECT_EQ(textMemory.cursorRow, 21);
  HideCursor();
  EXPECT_FALSE(textMemory.cursorShown);

  // Five sequences for four calls in this test, because SetUp sent the first one.
  std::vector<std::string> expected = {"\x1b[>5h\x1b[>1h\x1b*", "\x1b[>5l\x1b[>1l\x1b*",
                                       "\x1b[>5h\x1b[>1h\x1b*", "\x1b[>5l\x1b[22;13H", "\x1b[>5h"};
  EXPECT_EQ(console->sequences, expected);
}

TEST_F(TextScreenTest, ReadKeyShowsTheModelAndHandsOutScriptedKeys) {
  PutText(0, 0, "shown");
  EXPECT_EQ(ReadKey(), 'a');
  EXPECT_EQ(ReadKey(), KeyLeft);
  EXPECT_EQ(console->overruns, 0);
  // Both scripted keys are used up by now, so the console answers Esc and counts an overrun. The
  // screen is still recorded, which makes three below.
  EXPECT_EQ(ReadKey(), KeyEsc);
  EXPECT_EQ(console->overruns, 1);
  ASSERT_EQ(console->shownScreens.size(), 3u);
  EXPECT_EQ(console->shownScreens[0].characters[0], 's');
}

TEST(TextScreenWithoutConsole, ReadKeyAnswersEscAtOnce) {
  // Null installs the console that answers Esc by itself, so ReadKey cannot block here.
  InstallConsole(nullptr);
  EXPECT_EQ(ReadKey(), KeyEsc);
  BeginFullScreen();  // no console to tell: must not crash
  EndFullScreen();
}

}  // namespace
}  // namespace screen
