// Inside the FLTK back end: the look of menus (the menu bar's titles, its pop-ups, the
// system menu). FLTK lays a pop-up out with margins and leading of fixed pixels that do
// not grow with the scale; these label and box types are measured and drawn so that at
// any scale a menu is its look at scale 1 enlarged pixel for pixel, and a separator is a
// line inside the pop-up's frame.
#pragma once

#include <FL/Enumerations.H>
#include <FL/Fl_Menu_.H>
#include <FL/Fl_Menu_Item.H>

namespace win {

// The label type of a menu bar's titles.
extern const Fl_Labeltype MenuTitleLabel;
// The box of a menu's widget, which FLTK gives its pop-ups as their frame, and its down
// box, which FLTK draws as the highlight of a title or an item.
extern const Fl_Boxtype MenuFrameBox;
extern const Fl_Boxtype MenuHighlightBox;

// Draws item as a pop-up's item of the system font, with a separator under it or not.
void SetMenuItemLook(Fl_Menu_Item* item, bool separatorBelow);

// Gives a pop-up the width it has at scale 1 at any scale: items are its items up to the
// end mark, title its menu bar title (null for none). FLTK widens a pop-up to its title's
// window, which does not grow as the design does. Every pop-up of items of this look
// needs it.
void FitPopup(Fl_Menu_Item* items, const char* title);

// The x at which a menu bar whose widget is at barX opens its pop-ups (Fl_Menu_Item::
// pulldown's X), so that each opens under its title at any scale.
int MenuBarPulldownX(int barX);

// Draws title number index (0 for the first) of bar highlighted as FLTK shows it while
// its pop-up is open: the menu bar armed from the keyboard (Alt alone).
void DrawArmedTitle(const Fl_Menu_* bar, int index);

// Registers the types with FLTK; called by InitPainting.
void InitMenus();

}  // namespace win
