// For the window test: a window closed before it is first drawn, as by a close key typed
// the moment it appears, must not keep GiveFocus waiting. Shows a window, hides it from
// a timeout that runs in GiveFocus's first wait (before any event of the window is
// read), and ends with status 0 once GiveFocus has returned and the window is hidden.
#include <FL/Fl.H>

#include "platform/win/fltk_window.h"

int main() {
  win::TopWindow window(120, 60, 0, 0);
  Fl::add_timeout(
      0.0, [](void* shown) { static_cast<win::TopWindow*>(shown)->hide(); }, &window);
  window.show();
  win::GiveFocus(&window);
  return window.shown() ? 1 : 0;
}
