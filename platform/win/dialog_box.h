// Modal dialogs built from a template in dialog units.
#pragma once

#include "platform/win/window.h"

namespace win {

constexpr unsigned long DS_MODALFRAME = 0x00000080;
constexpr int IDCANCEL = 2;

enum class DialogItemKind { Static, Button };

// One control of a template; x, y, width and height in dialog units.
struct DialogItemTemplate {
  DialogItemKind kind;
  int id;  // -1 for none
  const char* text;
  int x, y, width, height;
  unsigned long style;
};

struct DialogTemplate {
  const char* name;
  int x, y, width, height;  // the client area, from the owner's client area
  unsigned long style;
  const char* caption;
  const DialogItemTemplate* items;
  int itemCount;
};

// Dialog units of the system font: 4 horizontal units are the average character
// width (8 pixels), 8 vertical units its height (16 pixels).
constexpr int DialogUnitsToPixelsX(int units) {
  return units * 8 / 4;
}
constexpr int DialogUnitsToPixelsY(int units) {
  return units * 16 / 8;
}

class DialogBoxes {
 public:
  virtual ~DialogBoxes() = default;
  // Shows the dialog modally over owner and returns when it ends: the id of the push
  // button that ended it, IDOK for Enter, IDCANCEL for Esc or the Close command.
  virtual int DialogBox(Window* owner, const DialogTemplate& dialog) = 0;
};

}  // namespace win
