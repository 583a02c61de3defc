// The messages the launcher sends to a list box.
#pragma once

#include "platform/win/window.h"

namespace win {

constexpr unsigned WM_USER = 0x0400;
constexpr unsigned LB_ADDSTRING = WM_USER + 1;
constexpr unsigned LB_GETCURSEL = WM_USER + 9;
constexpr long LB_ERR = -1;

class ListBox : public Control {
 public:
  // LB_GETCURSEL: the current selection's index, or LB_ERR when none is selected.
  // LB_ADDSTRING: appends the text lParam points to.
  virtual long SendMessage(unsigned message, unsigned wParam, long lParam) = 0;
};

}  // namespace win
