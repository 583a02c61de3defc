#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launcher/command_numbers.h"
#include "launcher/resources/main_accel_table.h"
#include "launcher/resources/main_menu.h"

namespace launcher {
namespace {

// One menu entry as the user sees it: its command (0 for a separator), its label, its
// mnemonic letter and its katakana byte; the caption is built here from these parts.
struct Expected {
  int command;
  const char* label;
  char letter;
  unsigned char kana;
};

std::string Caption(const Expected& e) {
  std::string caption = std::string(e.label) + "(\x1e" + e.letter + "\x1f";
  caption += static_cast<char>(e.kana);
  return caption + ")";
}

constexpr Expected Sep = {0, nullptr, 0, 0};

struct ExpectedPopup {
  Expected title;
  std::vector<Expected> items;
};

const std::vector<ExpectedPopup> expectedMenu = {
    {{0, "File", 'F', 0xCC},
     {{IDM_EDITPROJECT, "Edit Project", 'E', 0xB4},
      {IDM_READPROJECT, "Read Project", 'R', 0xD8},
      Sep,
      {IDM_MSDOSPROMPT, "MsDosPrompt", 'S', 0xC4},
      Sep,
      {IDM_QUITALL, "Quit All", 'X', 0xB8}}},
    {{0, "Tools", 'T', 0xC2},
     {{IDM_FILER, "Filer", 'F', 0xCC},
      Sep,
      {IDM_TOOL1, "Tool1", 'T', 0xC2},
      {IDM_TOOL2, "Tool2", 'Y', 0xDD},
      {IDM_TOOL3, "Tool3", 'U', 0xC5},
      {IDM_TOOL4, "Tool4", 'I', 0xC6},
      {IDM_TOOL5, "Tool5", 'O', 0xD7}}},
    {{0, "Archive", 'A', 0xB1},
     {{IDM_BACKUP, "Back Up", 'B', 0xCA},
      Sep,
      {IDM_REPAIR, "Repair", 'R', 0xD8},
      Sep,
      {IDM_REPAIR1, "Repair1", 'T', 0xD9},
      {IDM_REPAIR2, "Repair2", 'Y', 0xDA},
      {IDM_REPAIR3, "Repair3", 'U', 0xDB}}},
    {{0, "Help", 'H', 0xCD},
     {{IDM_INFORMATION, "Information", 'I', 0xB2},
      Sep,
      {IDM_LANGUAGEHELP, "Language Help", 'H', 0xCD},
      {IDM_VERSION, "Version", 'A', 0xC6}}},
};

TEST(MainMenu, PopupsItemsSeparatorsAndCaptionBytes) {
  ASSERT_EQ(mainMenu.popupCount, 4);
  for (int p = 0; p < 4; ++p) {
    const PopupResource& popup = mainMenu.popups[p];
    const ExpectedPopup& want = expectedMenu[p];
    EXPECT_EQ(popup.caption, Caption(want.title)) << "pop-up " << want.title.label;
    ASSERT_EQ(popup.itemCount, static_cast<int>(want.items.size())) << want.title.label;
    for (int i = 0; i < popup.itemCount; ++i) {
      const MenuItemResource& item = popup.items[i];
      const Expected& e = want.items[i];
      SCOPED_TRACE(std::string(want.title.label) + " item " + std::to_string(i));
      EXPECT_EQ(item.command, e.command);
      if (e.label == nullptr) {
        EXPECT_EQ(item.caption, nullptr);
        continue;
      }
      std::string caption = Caption(e);
      if (e.command == IDM_VERSION) caption += "\tF1";
      EXPECT_EQ(item.caption, caption) << "label " << e.label;
    }
  }
}

TEST(MainMenu, VersionCaptionIsExactBytes) {
  const char bytes[] = {'V', 'e',  'r',  's', 'i',  'o',
                        'n', '(',  0x1E, 'A', 0x1F, static_cast<char>(0xC6),
                        ')', '\t', 'F',  '1', 0};
  EXPECT_EQ(std::string(mainMenu.popups[3].items[3].caption), bytes);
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
