#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "launcher/command_numbers.h"
#include "launcher/resources/main_accel_table.h"
#include "launcher/resources/main_menu.h"

namespace launcher {
namespace {

// A caption's mnemonic: the letter of its group "(", 0x1E, letter, 0x1F, katakana, ")"
// (the group may be followed by a tab and "F1"). 0 when the caption has no such group,
// or its letter is no capital or its katakana byte no half-width katakana.
char Mnemonic(const std::string& caption) {
  size_t open = caption.find("(\x1e");
  if (open == std::string::npos || open == 0) return 0;
  std::string group = caption.substr(open, 6);
  unsigned char kana = group.size() == 6 ? static_cast<unsigned char>(group[4]) : 0;
  if (group.size() != 6 || group[3] != '\x1f' || group[5] != ')') return 0;
  if (group[2] < 'A' || group[2] > 'Z' || kana < 0xA1 || kana > 0xDF) return 0;
  std::string rest = caption.substr(open + 6);
  return rest.empty() || rest == "\tF1" ? group[2] : 0;
}

// Every pop-up and every item has its mnemonic, and no two of one menu level share a
// letter, so Alt+letter and the letter in an open pop-up always name one entry.
TEST(MainMenu, EveryCaptionHasItsOwnMnemonicLetter) {
  ASSERT_EQ(mainMenu.popupCount, 4);
  std::set<char> popupLetters;
  for (int p = 0; p < mainMenu.popupCount; ++p) {
    const PopupResource& popup = mainMenu.popups[p];
    char letter = Mnemonic(popup.caption);
    EXPECT_NE(letter, 0) << "pop-up caption [" << popup.caption << "]";
    EXPECT_TRUE(popupLetters.insert(letter).second) << "pop-up caption [" << popup.caption << "]";
    std::set<char> itemLetters;
    ASSERT_GT(popup.itemCount, 0) << popup.caption;
    for (int i = 0; i < popup.itemCount; ++i) {
      const MenuItemResource& item = popup.items[i];
      if (item.command == 0) {
        EXPECT_EQ(item.caption, nullptr) << "separator " << i << " of " << popup.caption;
        continue;
      }
      ASSERT_NE(item.caption, nullptr) << "item " << i << " of " << popup.caption;
      char itemLetter = Mnemonic(item.caption);
      EXPECT_NE(itemLetter, 0) << "item caption [" << item.caption << "]";
      EXPECT_TRUE(itemLetters.insert(itemLetter).second) << "item caption [" << item.caption << "]";
    }
  }
}

TEST(Resources, FoundByNameWithoutRegardToCase) {
  EXPECT_EQ(FindMenuResource("MainMenu"), &mainMenu);
  EXPECT_EQ(FindMenuResource("MAINMENU"), &mainMenu);
  EXPECT_EQ(FindMenuResource("MainMenu2"), nullptr);
  EXPECT_EQ(FindAcceleratorTable("mainacceltable"), &mainAccelTable);
  EXPECT_EQ(FindAcceleratorTable("MainAccel"), nullptr);
}

TEST(MainAccelTable, OnlyPlainF1GivesVersion) {
  ASSERT_EQ(mainAccelTable.entryCount, 1);
  EXPECT_EQ(TranslateAccelerator(mainAccelTable, VK_F1, 0), 200);
  EXPECT_EQ(TranslateAccelerator(mainAccelTable, VK_F1 + 1, 0), 0);  // F2
  EXPECT_EQ(TranslateAccelerator(mainAccelTable, VK_F1, 1), 0);      // with a modifier
}

}  // namespace
}  // namespace launcher
