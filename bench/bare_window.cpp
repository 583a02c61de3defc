// The floor of VORLAN's start: a bare FLTK window of the same make (a menu bar, two
// labels, a list of 200 lines, four buttons), shown and left to its event loop.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Window.H>

#include <string>

int main(int argc, char** argv) {
  Fl_Window window(400, 300, "bare");
  Fl_Menu_Bar menu(0, 0, 400, 25);
  menu.add("&Project/&Read");
  menu.add("&Help/&About");
  Fl_Box name(10, 30, 380, 20, "SAMPLE");
  Fl_Box comment(10, 50, 380, 20, "A comment of the project");
  Fl_Browser list(10, 75, 300, 215);
  for (int i = 0; i < 200; ++i) list.add(("TARGET" + std::to_string(i) + ".C").c_str());
  Fl_Button build(320, 75, 70, 50, "Build"), execute(320, 130, 70, 50, "Execute"),
      clear(320, 185, 70, 50, "Clear"), remove(320, 240, 70, 50, "Delete");
  window.end();
  window.show(argc, argv);
  return Fl::run();
}
