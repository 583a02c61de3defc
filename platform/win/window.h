// A window of the window system: what the launcher's logic may ask of any window it owns
// boxes and dialogs with, and the child controls it creates on a frame window.
#pragma once

namespace win {

// A rectangle in pixels: left and top inside, right and bottom just outside.
struct Rect {
  int left, top, right, bottom;
};

class Window {
 public:
  virtual ~Window() = default;
  // The outer rectangle (frame included) in screen coordinates.
  virtual Rect GetWindowRect() = 0;
  // The client area in screen coordinates.
  virtual Rect GetClientScreenRect() = 0;
};

// A child window. Deleting the object destroys its window.
class Control {
 public:
  virtual ~Control() = default;
};

}  // namespace win
