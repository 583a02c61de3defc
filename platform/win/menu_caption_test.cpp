/*
 * Checks the caption reader against a table of captions, each with the text, function key and
 * mnemonic it must yield. The rows cover whole mnemonic groups with and without kana, a literal
 * ampersand, unprintable bytes, a group cut short and text after a tab.
 */
#include "platform/win/menu_caption.h"

#include <gtest/gtest.h>

namespace win {
namespace {

TEST(MenuCaptionTest, MnemonicGroupsShowAsTheLetterOrTheKatakana) {
  struct Case {
    const char* caption;
    bool kana;
    std::string text;
    // Stays 0 unless the tab is followed by F and a number of at least 1, so "\tCtrl+X" yields 0.
    int functionKey;
    char mnemonic;
  } cases[] = {
      // A literal hex escape swallows a following letter, hence the split literals.
      // clang-format off
      {"Edit Project(\x1e" "E\x1f\xb4)", false, "Edit Project(&E)", 0, 'E'},
      {"Edit Project(\x1e" "E\x1f\xb4)", true, "Edit Project(&\xef\xbd\xb4)", 0, 'E'},
      {"Version(\x1e" "A\x1f\xc6)\tF1", false, "Version(&A)", 1, 'A'},
      {"Version(\x1e" "A\x1f\xc6)\tF1", true, "Version(&\xef\xbe\x86)", 1, 'A'},
      {"Back Up(\x1e" "B\x1f\xca)", true, "Back Up(&\xef\xbe\x8a)", 0, 'B'},
      {"Repair3(\x1e" "U\x1f\xdb)", true, "Repair3(&\xef\xbe\x9b)", 0, 'U'},
      {"Information(\x1e" "I\x1f\xb2)", true, "Information(&\xef\xbd\xb2)", 0, 'I'},
      {"Tom & Jerry", false, "Tom && Jerry", 0, '\0'},
      {"Odd\x01\x80 bytes", false, "Odd bytes", 0, '\0'},
      {"Cut(\x1e" "C\x1f", false, "Cut(C", 0, '\0'},  // cut short: no mnemonic, its text
      {"Key\tF12", false, "Key", 12, '\0'},
      {"Key\tCtrl+X", false, "Key", 0, '\0'},
      // clang-format on
  };
  for (const Case& c : cases) {
    // EXPECT_EQ lets the loop go on after a mismatch, so the trace tells which row failed.
    SCOPED_TRACE(std::string(c.caption) + (c.kana ? " (kana)" : ""));
    MenuCaption caption = ReadMenuCaption(c.caption, c.kana);
    EXPECT_EQ(caption.text, c.text);
    EXPECT_EQ(caption.functionKey, c.functionKey);
    EXPECT_EQ(caption.mnemonic, c.mnemonic);
  }
}

}  // namespace
}  // namespace win
