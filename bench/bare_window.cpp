// The floor of VORLAN's start: a bare FLTK program that shows the same controls in the
// same places (a menu bar of four pop-ups, two framed labels, a list of the project's
// 200 targets, the four picture buttons), double-buffered as VORLAN's window is, shown
// and left to its event loop. It reads the same project file first, so both pay for it.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Pixmap.H>

#include <fstream>
#include <string>
#include <vector>

#include "launcher/resources/button_pictures.h"

int main(int argc, char** argv) {
  std::vector<std::string> targets;
  std::string name = "SAMPLE", line;
  std::ifstream project(argc > 1 ? argv[1] : "SAMPLE.PRO");
  while (std::getline(project, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("-T", 0) == 0) targets.push_back(line.substr(2));
    if (line.rfind("-N", 0) == 0) name = line.substr(2);
  }
  Fl_Double_Window window(350, 260, "Kilnmark [SAMPLE]");
  Fl_Menu_Bar menu(1, 20, 348, 17);
  for (const char* item : {"&File/&Edit Project", "&File/&Read Project", "&File/Quit All",
                           "&Tools/&Filer", "&Tools/Tool&1", "&Archive/&Back Up",
                           "&Archive/&Repair", "&Help/&Information", "&Help/&Version"})
    menu.add(item);
  Fl_Box label(11, 41, 120, 16, name.c_str()), comment(11, 58, 309, 16, "The sample");
  label.box(FL_BORDER_BOX);
  comment.box(FL_BORDER_BOX);
  Fl_Hold_Browser list(11, 78, 120, 146);
  for (const std::string& target : targets) list.add(target.c_str());
  using resources::FindBitmap;
  Fl_Pixmap build(FindBitmap("IDB_BITMAP1")), execute(FindBitmap("IDB_BITMAP3")),
      clear(FindBitmap("IDB_BITMAP5")), remove(FindBitmap("IDB_BITMAP7"));
  Fl_Button buildButton(201, 78, 63, 34), executeButton(201, 113, 31, 31),
      clearButton(201, 148, 31, 31), deleteButton(233, 148, 31, 31);
  buildButton.image(build);
  executeButton.image(execute);
  clearButton.image(clear);
  deleteButton.image(remove);
  window.end();
  window.show();
  return Fl::run();
}
