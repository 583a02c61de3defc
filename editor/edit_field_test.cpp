/*
 * Runs EditField against scripted keys and checks what it returns, what is left in editBuffer and
 * what the screen showed. A FieldRun does the whole edit in its constructor and then holds the
 * console for inspection, so a test reads the snapshot of the last key wait for the state during
 * the edit and the live screen for the state after it. Most cases are table rows that CheckEdits
 * plays in Plain; the remaining tests build a FieldRun themselves to choose the mode. editBuffer,
 * editMode and the installed console are shared globals, so two FieldRuns must not live at the
 * same time.
 */
#include "editor/edit_field.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "editor/editor_state.h"
#include "editor/screen/scripted_console.h"

namespace editor {
namespace {

using screen::Ctrl;
using screen::KeyEvent;
using screen::Keys;
using screen::Repeat;
using enum EditMode;

// The text has the 65 cells from column 14 to 78. Column 79 shows no text, but the cursor may
// stand there behind a full window, which is why the checks compare 66 columns.
constexpr short FieldColumn = 14, FieldRow = 3, Limit = 79;

// Joins two key scripts in playing order. The first is taken by value, so appending to it leaves
// the caller's script as it was.
std::vector<KeyEvent> operator+(std::vector<KeyEvent> a, const std::vector<KeyEvent>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Neighbouring letters differ, so a window that is off by one character is wrong in each cell and
// cannot pass by chance.
std::string Letters(int count) {  // "ABC...ZABC..." of count characters
  std::string text;
  for (int i = 0; i < count; ++i) text += static_cast<char>('A' + i % 26);
  return text;
}

// One EditField call on a freshly cleared screen, with editBuffer filled as the screens
// fill it. Row 4 and columns 75 and 76 of row 0 hold markers that the edit must not touch.
struct FieldRun {
  // The order matters: the console has to be installed before the first screen call, the markers
  // have to stand before the edit, and the globals have to be set before EditField reads them. The
  // size of initial is not checked against editBuffer, and it may be larger than end.
  FieldRun(EditMode mode, const std::string& initial, short end, std::vector<KeyEvent> keys) {
    auto owned = std::make_unique<screen::ScriptedConsole>(std::move(keys));
    // Taken before the move below, which leaves owned empty.
    console = owned.get();
    screen::InstallConsole(std::move(owned));
    screen::BeginFullScreen();
    screen::PutText(0, 4, "untouched");
    screen::PutText(75, 0, "##");  // the sixth blank erases column 75 only
    // Clears the full array and not just the start, since EditField needs zero bytes behind the
    // text and an earlier run may have left a longer one.
    std::memset(editBuffer, 0, sizeof editBuffer);
    std::memcpy(editBuffer, initial.data(), initial.size());
    // EditField has no parameter for the mode; it takes its command keys from this global.
    editMode = mode;
    result = EditField(FieldColumn, FieldRow, editBuffer, end, Limit);
  }
  // The console stays installed until the run goes out of scope, so the test body can still ask
  // for the screen that the edit left behind.
  ~FieldRun() { screen::InstallConsole(nullptr); }

  // What the user saw at the last key wait.
  const screen::TextMemory& Last() const { return console->shownScreens.back(); }
  // A snapshot has 80 cells a row and two elements a cell, of which the first is read. Column 14
  // of row 3 is cell 3 * 80 + 14 = 254, element 508. A double-byte character comes back as its two
  // bytes, one from each of its cells.
  std::string LastText(int column, int row, int count) const {
    std::string text;
    for (int i = 0; i < count; ++i)
      text += static_cast<char>(Last().characters[(row * 80 + column + i) * 2]);
    return text;
  }
  // Columns of the field's row that were reversed at the last key wait.
  std::vector<int> LastReversed() const {
    // Collects the whole row instead of testing one cell, so that comparing with a single column
    // also proves that no second cell is highlighted. On a double-byte character the expected
    // highlight is its first cell alone.
    std::vector<int> columns;
    for (int column = 0; column < 80; ++column)
      if (Last().attributes[(FieldRow * 80 + column) * 2] & screen::ReverseBit)
        columns.push_back(column);
    return columns;
  }

  // Borrowed: InstallConsole has received the ownership, and this pointer serves to look at the
  // snapshots and counters.
  screen::ScriptedConsole* console;
  short result;
};

struct EditCase {
  const char* name;
  std::string initial;
  // The number of bytes up to which typing may fill the field. A text that is already longer is
  // kept, but takes no key until it has shrunk below end: with end 8, ten letters must lose three
  // before an X goes in.
  short end;
  std::vector<KeyEvent> keys;  // Enter is added behind them
  std::string text;            // editBuffer afterwards
  std::string window;          // columns 14 to 79 at the last key wait
  int cursorColumn;
  // The cursor's byte offset in the text, not the text length. It counts scrolled-off bytes too:
  // at column 79 with five bytes scrolled off it is 79 - 14 + 5 = 70, shown as [070].
  const char* indicator;
};

// The text must not be longer than width: the unsigned difference would wrap to a huge count and
// the string constructor would throw.
std::string Pad(const std::string& text, size_t width) {
  return text + std::string(width - text.size(), ' ');
}

// Runs each case in Plain with Enter behind its keys and checks text, window, cursor and
// indicator at the last key wait, and what leaving leaves on the screen.
template <size_t N>
void CheckEdits(const EditCase (&cases)[N]) {
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Enter changes neither text nor cursor, so the picture at its key wait is the outcome of the
    // keys before it.
    FieldRun run(Plain, c.initial, c.end, c.keys + std::vector<KeyEvent>{screen::KeyEnter});
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.console->overruns, 0);
    EXPECT_EQ(std::string(editBuffer), c.text);
    // The comparison above stops at the first zero byte. This one looks right behind it: if Ctrl-E
    // cut HELLO to HE by clearing a single byte, the old LO would still be found here.
    EXPECT_EQ(std::strlen(editBuffer + std::strlen(editBuffer) + 1), 0u) << "bytes behind the text";
    EXPECT_EQ(run.LastText(FieldColumn, FieldRow, 66), c.window);
    EXPECT_EQ(run.LastReversed(), std::vector<int>{c.cursorColumn});
    EXPECT_EQ(run.LastText(70, 0, 5), c.indicator);
    // Leaving erases the indicator with six blanks and takes the highlight away.
    EXPECT_EQ(screen::ScreenText(70, 0, 7), "      #");
    EXPECT_FALSE(screen::IsReversed(c.cursorColumn, FieldRow));
    EXPECT_EQ(screen::ScreenText(0, 4, 9), "untouched");
  }
}

TEST(EditField, EditsAndScrollsTheWindow) {
  // Longer than the 65 cells, so the window can stand in the middle of it. 70 steps right put the
  // window start at 70 - 65 = 5; 65 steps left then reach column 14 at offset 5, and the 66th
  // scrolls back to offset 4. The End key shows the text from 100 - 65 = 35.
  const std::string hundred = Letters(100);
  const EditCase cases[] = {
      {"eight keys, the ninth ignored", "", 8, Keys("ABCDEFGHI"), "ABCDEFGH", Pad("ABCDEFGH", 66),
       22, "[008]"},
      {"65 characters fill the window", "", 120, Keys(Letters(65).c_str()), Letters(65),
       Pad(Letters(65), 66), 79, "[065]"},
      {"the 66th scrolls", "", 120, Keys(Letters(66).c_str()), Letters(66),
       Pad(Letters(66).substr(1), 66), 79, "[066]"},
      {"cursor right scrolls at limitColumn", hundred, 120, Repeat(screen::KeyRight, 70), hundred,
       Pad(hundred.substr(5, 65), 66), 79, "[070]"},
      {"cursor right stops at the end", "ABC", 120, Repeat(screen::KeyRight, 5), "ABC",
       Pad("ABC", 66), 17, "[003]"},
      {"cursor left scrolls back", hundred, 120,
       Repeat(screen::KeyRight, 70) + Repeat(screen::KeyLeft, 66), hundred,
       Pad(hundred.substr(4, 65), 66), 14, "[004]"},
      {"cursor left at the start does nothing", "ABC", 120, Repeat(screen::KeyLeft, 2), "ABC",
       Pad("ABC", 66), 14, "[000]"},
      {"blank and tilde are typed", "", 120, Keys(" ~"), " ~", Pad(" ~", 66), 16, "[002]"},
      {"backspace in the first column scrolls back", "", 120,
       Keys(Letters(66).c_str()) + Repeat(screen::KeyLeft, 65) +
           std::vector<KeyEvent>{screen::KeyBackspace},
       Letters(66).substr(1), Pad(Letters(66).substr(1), 66), 14, "[000]"},
      {"insert in the middle", "ACD", 120, std::vector<KeyEvent>{screen::KeyRight, 'B'}, "ABCD",
       Pad("ABCD", 66), 16, "[002]"},
      {"backspace removes before the cursor", "ABCD", 120,
       std::vector<KeyEvent>{screen::KeyRight, screen::KeyRight, screen::KeyBackspace}, "ACD",
       Pad("ACD", 66), 15, "[001]"},
      {"backspace at the start does nothing", "AB", 120,
       std::vector<KeyEvent>{screen::KeyBackspace}, "AB", Pad("AB", 66), 14, "[000]"},
      {"delete keeps the cursor", "ABCD", 120,
       std::vector<KeyEvent>{screen::KeyRight, screen::KeyDelete}, "ACD", Pad("ACD", 66), 15,
       "[001]"},
      {"delete at the end does nothing", "AB", 120,
       std::vector<KeyEvent>{screen::KeyRight, screen::KeyRight, screen::KeyDelete}, "AB",
       Pad("AB", 66), 16, "[002]"},
      {"a full field takes one after backspace", "ABCDEFGH", 8,
       std::vector<KeyEvent>{'X', screen::KeyRight, screen::KeyBackspace, 'Y', 'Z'}, "YBCDEFGH",
       Pad("YBCDEFGH", 66), 15, "[001]"},
      {"ctrl-e at the start empties the field", "HELLO", 120, std::vector<KeyEvent>{Ctrl('E')}, "",
       Pad("", 66), 14, "[000]"},
      {"ctrl-e cuts at the cursor", "HELLO", 120,
       std::vector<KeyEvent>{screen::KeyRight, screen::KeyRight, Ctrl('E')}, "HE", Pad("HE", 66),
       16, "[002]"},
      {"longer than end on entry", "ABCDEFGHIJ", 8,
       std::vector<KeyEvent>{'X', screen::KeyRight, screen::KeyRight, screen::KeyBackspace, 'X',
                             screen::KeyDelete, 'X', screen::KeyBackspace, 'X'},
       "XDEFGHIJ", Pad("XDEFGHIJ", 66), 15, "[001]"},
      {"end behind the last character", "ABC", 120, std::vector<KeyEvent>{screen::KeyEnd}, "ABC",
       Pad("ABC", 66), 17, "[003]"},
      {"end scrolls a long text", hundred, 120, std::vector<KeyEvent>{screen::KeyEnd}, hundred,
       Pad(hundred.substr(35), 66), 79, "[100]"},
      {"end of a text that fills the window", Letters(65), 120,
       std::vector<KeyEvent>{screen::KeyEnd}, Letters(65), Pad(Letters(65), 66), 79, "[065]"},
      {"end, then typing appends", "AB", 120, std::vector<KeyEvent>{screen::KeyEnd, 'C'}, "ABC",
       Pad("ABC", 66), 17, "[003]"},
      {"end of an empty field", "", 120, std::vector<KeyEvent>{screen::KeyEnd}, "", Pad("", 66), 14,
       "[000]"},
      {"home from the end scrolls back", hundred, 120,
       std::vector<KeyEvent>{screen::KeyEnd, screen::KeyHome}, hundred,
       Pad(hundred.substr(0, 65), 66), 14, "[000]"},
      {"home, then typing inserts first", "BC", 120,
       std::vector<KeyEvent>{screen::KeyRight, screen::KeyRight, screen::KeyHome, 'A'}, "ABC",
       Pad("ABC", 66), 15, "[001]"},
      {"end, then backspace", "ABC", 120,
       std::vector<KeyEvent>{screen::KeyEnd, screen::KeyBackspace}, "AB", Pad("AB", 66), 16,
       "[002]"},
      {"keys without a role are ignored", "AB", 120,
       std::vector<KeyEvent>{0x6200, 0x7F, 0x95, Ctrl('A'), Ctrl('R'), screen::KeyTab}, "AB",
       Pad("AB", 66), 14, "[000]"},
  };
  // Plain has no command keys, so the Ctrl-R and the Tab of the last row have to be passed over
  // like any key without a role.
  CheckEdits(cases);
}

// Double-byte characters of code page 932 take two cells and move, go and come whole.
TEST(EditField, DoubleByteCharacters) {
  // The byte 0x5C is also a character of its own, so an edit that judged bytes singly could stop
  // between the two halves.
  const std::string hyou = "\x95\x5C", ji = "\x8E\xA6";  // two kanji, the first's trail 0x5C
  const std::string hyouji = hyou + ji;
  // 80 bytes in which the two kanji alternate, so a window that is off by one character shows the
  // wrong one.
  std::string kanji40;
  for (int i = 0; i < 40; ++i) kanji40 += i % 2 ? ji : hyou;
  // The window starts at a whole character. For the End key on 80 bytes, 80 - 65 = 15 would fall
  // inside a kanji, so it starts at 16 and the cursor stands at 14 + 64 = 78. The limit counts
  // bytes: with end 7, three kanji take 6, a fourth would need 8 and is refused, and the
  // single-byte A still fits.
  const EditCase cases[] = {
      {"typed whole", "", 120, Keys(hyouji.c_str()), hyouji, Pad(hyouji, 66), 18, "[004]"},
      {"cursor left over whole characters", "", 120,
       Keys(hyouji.c_str()) + std::vector<KeyEvent>{screen::KeyLeft}, hyouji, Pad(hyouji, 66), 16,
       "[002]"},
      {"backspace removes a whole character", "", 120,
       Keys(hyouji.c_str()) + std::vector<KeyEvent>{screen::KeyBackspace}, hyou, Pad(hyou, 66), 16,
       "[002]"},
      {"delete removes a whole character", hyouji, 120, std::vector<KeyEvent>{screen::KeyDelete},
       ji, Pad(ji, 66), 14, "[000]"},
      {"inserted between two", "A" + ji, 120,
       std::vector<KeyEvent>{screen::KeyRight} + Keys(hyou.c_str()), "A" + hyouji,
       Pad("A" + hyouji, 66), 17, "[003]"},
      {"a full field takes no half character", "", 7, Keys((hyouji + hyouji + "A").c_str()),
       hyouji + hyou + "A", Pad(hyouji + hyou + "A", 66), 21, "[007]"},
      {"a field full to the byte", "", 8, Keys((hyouji + hyouji + hyou).c_str()), hyouji + hyouji,
       Pad(hyouji + hyouji, 66), 22, "[008]"},
      {"a lead byte without a trail byte is no key", "", 120,
       std::vector<KeyEvent>{0x95, screen::DoubleByteKey(0x95, 0x0D), 'A'}, "A", Pad("A", 66), 15,
       "[001]"},
      // 32 kanji fill 64 of the 65 cells; the next one would stand half outside, so the
      // text scrolls by one character and its cell stays blank.
      {"right through a long text", kanji40, 120, Repeat(screen::KeyRight, 33), kanji40,
       Pad(kanji40.substr(4, 64), 66), 76, "[066]"},
      {"the 65th cell after a single byte", "A" + kanji40, 120, Repeat(screen::KeyRight, 33),
       "A" + kanji40, Pad(("A" + kanji40).substr(0, 65), 66), 79, "[065]"},
      {"end of a long text", kanji40, 120, std::vector<KeyEvent>{screen::KeyEnd}, kanji40,
       Pad(kanji40.substr(16), 66), 78, "[080]"},
      {"a lead byte before a blank is one character", "\x95 A", 120, Repeat(screen::KeyRight, 2),
       "\x95 A", Pad("\x95 A", 66), 16, "[002]"},
      // Delete takes the blank away, and the stray lead byte takes B as its trail: the
      // cursor goes back onto that character's first byte.
      {"a stray lead byte takes a trail byte", "A\x95 B", 120,
       std::vector<KeyEvent>{screen::KeyRight, screen::KeyRight, screen::KeyDelete},
       "A\x95"
       "B",
       Pad("A\x95"
           "B",
           66),
       15, "[001]"},
      {"a lone lead byte at the end is one character", "AB\x95", 120,
       std::vector<KeyEvent>{screen::KeyEnd, screen::KeyBackspace}, "AB", Pad("AB", 66), 16,
       "[002]"},
  };
  CheckEdits(cases);
}

TEST(EditField, IndicatorStartsAtZeroWhateverTheText) {
  // Enter is the first key, so the last key wait is also the first picture: cursor at offset 0 in
  // spite of 100 letters, and column 79 blank although the text goes on.
  FieldRun run(General, Letters(100), 120, {screen::KeyEnter});
  EXPECT_EQ(run.LastText(70, 0, 5), "[000]");
  EXPECT_EQ(run.LastText(FieldColumn, FieldRow, 66), Letters(65) + " ");
}

TEST(EditField, ResultOfEachKeyInEachMode) {
  struct Case {
    EditMode mode;
    KeyEvent key;
    short result;  // IGNORED when the key does not end the edit
  };
  // Outside the results that EditField can return, -1 to 6. Zero could not mark an ignored key,
  // because Esc returns it.
  constexpr short IGNORED = 99;
  const EditMode modes[] = {Plain, General, Targets, ProductItems};
  std::vector<Case> cases;
  // These keys mean the same in the four modes, so their rows are generated.
  for (EditMode mode : modes) {
    cases.push_back({mode, screen::KeyEsc, 0});
    cases.push_back({mode, screen::KeyEnter, 1});
    cases.push_back({mode, screen::KeyDown, 1});
    cases.push_back({mode, screen::KeyUp, -1});
    cases.push_back({mode, screen::KeyHome, IGNORED});
    cases.push_back({mode, screen::KeyEnd, IGNORED});
  }
  // The command results start again at 2 in each mode, so a result has a meaning only together
  // with its mode: Ctrl-T gives 6 in General but 2 in Targets.
  const Case special[] = {
      {General, Ctrl('P'), 2},
      {General, Ctrl('Q'), 3},
      {General, Ctrl('R'), 4},
      {General, Ctrl('S'), 5},
      {General, Ctrl('T'), 6},
      {General, screen::KeyTab, IGNORED},
      {General, Ctrl('B'), IGNORED},
      {Targets, Ctrl('T'), 2},
      {Targets, screen::KeyTab, 3},
      {Targets, Ctrl('I'), 3},
      {Targets, Ctrl('B'), 4},
      {Targets, Ctrl('O'), 5},
      {Targets, Ctrl('R'), IGNORED},
      {Targets, Ctrl('P'), IGNORED},
      {ProductItems, Ctrl('R'), 2},
      {ProductItems, screen::KeyTab, IGNORED},
      {ProductItems, Ctrl('T'), IGNORED},
      {ProductItems, Ctrl('S'), IGNORED},
      {Plain, Ctrl('R'), IGNORED},
      {Plain, screen::KeyTab, IGNORED},
      {Plain, Ctrl('Q'), IGNORED},
      {Plain, Ctrl('S'), IGNORED},
      {Plain, Ctrl('T'), IGNORED},
  };
  cases.insert(cases.end(), std::begin(special), std::end(special));
  for (const Case& c : cases) {
    // Esc behind the key ends an edit that the key did not end.
    SCOPED_TRACE("mode " + std::to_string(static_cast<int>(c.mode)) + " key " +
                 std::to_string(c.key));
    FieldRun run(c.mode, "AB", 120, {c.key, screen::KeyEsc});
    short expected = c.result == IGNORED ? 0 : c.result;
    // The result alone cannot tell an ignored key from one that returned 0. An ignored key leads
    // to a second wait, which the Esc behind it answers; a key that ends the edit leaves that Esc
    // unread.
    size_t waits = c.result == IGNORED ? 2 : 1;
    EXPECT_EQ(run.result, expected);
    EXPECT_EQ(run.console->shownScreens.size(), waits);
    // Command keys and ignored keys alike must leave the text as it was.
    EXPECT_STREQ(editBuffer, "AB");
  }
}

TEST(EditField, HomeAndEndMoveInEachMode) {
  for (EditMode mode : {Plain, General, Targets, ProductItems}) {
    SCOPED_TRACE("mode " + std::to_string(static_cast<int>(mode)));
    // End and C make ABC, Home and Z make ZABC, and the second End puts the cursor behind four
    // characters, at column 14 + 4 = 18.
    FieldRun run(mode, "AB", 120,
                 {screen::KeyEnd, 'C', screen::KeyHome, 'Z', screen::KeyEnd, screen::KeyEnter});
    EXPECT_EQ(run.result, FieldNext);
    EXPECT_STREQ(editBuffer, "ZABC");
    EXPECT_EQ(run.LastReversed(), std::vector<int>{FieldColumn + 4});
  }
}

}  // namespace
}  // namespace editor
