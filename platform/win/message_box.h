// Message boxes with a caption and one OK button.
#pragma once

namespace win {

class Window;  // a window that can own a message box; nullptr for none

constexpr unsigned MB_OK = 0x0000;
constexpr int IDOK = 1;

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  // Shows text in a modal box titled caption, owned by owner; returns the button pressed.
  virtual int MessageBox(Window* owner, const char* text, const char* caption, unsigned style) = 0;
};

}  // namespace win
