/*
 * Checks the wrapped size notice in two ways. A table fixes the exact lines for chosen windows,
 * including empty and negative sizes. A sweep over widths then checks properties that hold
 * wherever the breaks fall: lines fit, have no blank at either end, and together keep the text.
 */
#include "editor/screen/size_message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace screen {
namespace {

// The bar after each line makes the break positions part of the comparison.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "|";
  return text;
}

TEST(SizeMessageLines, BrokenBetweenWordsToTheWindow) {
  struct Case {
    int columns, lines;
    std::vector<std::string> expected;
  } cases[] = {
      {80,
       24,
       {"This window is too small: 80 columns by 24 lines. Please make it at least 80",
        "columns by 25 lines. Ctrl-Q leaves without saving, Ctrl-C ends the program."}},
      {60,
       20,
       {"This window is too small: 60 columns by 20 lines. Please",
        "make it at least 80 columns by 25 lines. Ctrl-Q leaves",
        "without saving, Ctrl-C ends the program."}},
      {12, 4, {"This window", "is too", "small: 12", "columns by 4"}},
      {5, 3, {"This", "windo", "w is"}},
      {1, 2, {"T", "h"}},
      {0, 0, {}},
      {-3, 10, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = SizeMessageLines(c.columns, c.lines);
    EXPECT_EQ(Joined(lines), Joined(c.expected)) << c.columns << " x " << c.lines;
  }
}

TEST(SizeMessageLines, EveryLineFitsAndNothingIsLost) {
  // The widths run past the 80 columns of the screen, and 1000 lines are enough even at width 1,
  // so the height cuts nothing off.
  for (int columns = 1; columns < 100; ++columns) {
    // Repeats the wording of the notice, so a change of its text must be made here too.
    std::string message = "This window is too small: " + std::to_string(columns) +
                          " columns by 1000 lines. Please make it at least 80 columns by 25 "
                          "lines. Ctrl-Q leaves without saving, Ctrl-C ends the program.";
    std::string rejoined;
    for (const std::string& line : SizeMessageLines(columns, 1000)) {
      EXPECT_LE(line.size(), static_cast<size_t>(columns)) << columns << ": " << line;
      EXPECT_NE(line.front(), ' ') << columns << ": " << line;
      EXPECT_NE(line.back(), ' ') << columns << ": " << line;
      rejoined += line + " ";
    }
    std::string squeezed, shown;
    // Blanks are left out of both sides because rejoining puts one inside each word that was cut.
    for (char c : message) squeezed += c == ' ' ? "" : std::string(1, c);
    for (char c : rejoined) shown += c == ' ' ? "" : std::string(1, c);
    EXPECT_EQ(shown, squeezed) << columns;
    // From 8 columns on no word is cut, so every break stands for one blank.
    if (columns >= 8) {
      // The last line also got a blank behind it, hence the one added to message.
      EXPECT_EQ(rejoined, message + " ") << columns;
    }
  }
}

}  // namespace
}  // namespace screen
