// The launcher's menu resource "MainMenu": four pop-ups of items and separators.
// Captions are kept as their exact bytes: the label, then "(", 0x1E, the Latin mnemonic
// letter, 0x1F, a half-width katakana byte of code page 932, ")".
#pragma once

namespace launcher {

struct MenuItemResource {
  int command;          // the command number; 0 for a separator
  const char* caption;  // nullptr for a separator
};

struct PopupResource {
  const char* caption;
  const MenuItemResource* items;
  int itemCount;
};

struct MenuResource {
  const char* name;
  const PopupResource* popups;
  int popupCount;
};

extern const MenuResource mainMenu;  // "MainMenu"

// The menu resource of that name, looked up without regard to case; nullptr if none.
const MenuResource* FindMenuResource(const char* name);

}  // namespace launcher
