#include "platform/win/fltk_menus.h"

#include <FL/Fl.H>
#include <FL/Fl_Menu_.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <string>

#include "platform/win/fltk_paint.h"

namespace win {

const Fl_Labeltype MenuTitleLabel = static_cast<Fl_Labeltype>(FL_FREE_LABELTYPE + 1);
const Fl_Boxtype MenuFrameBox = static_cast<Fl_Boxtype>(FL_FREE_BOXTYPE + 1);
const Fl_Boxtype MenuHighlightBox = static_cast<Fl_Boxtype>(FL_FREE_BOXTYPE + 2);

namespace {

const Fl_Labeltype ItemLabel = static_cast<Fl_Labeltype>(FL_FREE_LABELTYPE + 2);
const Fl_Labeltype SeparatedItemLabel = static_cast<Fl_Labeltype>(FL_FREE_LABELTYPE + 3);

// How FLTK 1.3 lays out a menu, in screen pixels, with the frame's width BW (the scale s
// here) and its fixed leading of 4:
// - the menu bar draws title i at bar.x + 6 + the widths before it (each its label's
//   measure + 16), its label 3 further; a pop-up opens at X + 3 + those widths, under a
//   window of its own showing the highlighted title, at bar.y + s + 1, the label's
//   measure + 12 wide and the bar's height - 2s - 2 high;
// - a pop-up is the widest item's measure + 2 BW + 7 wide and, with n items of
//   height ih (measure + 4), n ih - 4 + 2 BW + 3 high; item k's label is given
//   (BW + 3, BW + 1 + k ih, width - 2 BW - 7, ih - 4), its highlight
//   (BW + 1, BW + k ih, width - 2 BW - 3, ih - 2).
// At scale 1 that is the design. At scale s every term that does not grow is made up
// here: measures grow by the missing pixels, labels and highlights move and shrink by
// them, the pop-up loses the s - 1 rows it has too many.
constexpr int TitleAdvance = 16, TitleWindowExtra = 12, ItemExtra = 7;
constexpr int ItemHeight = FontHeight + 4;
constexpr int BorderWidth = 1;

int Extra(int designPixels) {
  return designPixels * (Scale() - 1);
}

// The text of a label without its "&" marks, split at a tab into item and key.
struct LabelText {
  Mnemonic text;
  std::string key;
};
LabelText ReadLabel(const char* value) {
  LabelText label{ReadMnemonic(value ? value : ""), {}};
  size_t tab = label.text.text.find('\t');
  if (tab != std::string::npos) {
    label.key = label.text.text.substr(tab + 1);
    label.text.text.erase(tab);
    if (label.text.underline >= static_cast<int>(tab)) label.text.underline = -1;
  }
  return label;
}

// Whether FLTK is drawing into the small window of a highlighted title (or a pop-up).
bool InMenuWindow() {
  Fl_Window* window = Fl_Window::current();
  return window && window->menu_window();
}

void MeasureTitle(const Fl_Label* label, int& w, int& h) {
  w = Px(TextWidth(ReadLabel(label->value).text.text)) + Extra(TitleAdvance);
  h = Px(FontHeight);
}

// In the bar at the given place. In the highlighted title's window (s + 1 lower, 3 (s - 1)
// further right than its place at scale 1) at the same place: in the highlight's colour
// inside it, and as the bar shows it on the rows of the window that the highlight leaves.
void DrawTitle(const Fl_Label* label, int x, int y, int, int, Fl_Align) {
  LabelText text = ReadLabel(label->value);
  Fl_Window* window = Fl_Window::current();
  bool own = InMenuWindow();
  Painter painter(x + Extra(own ? 6 : 9), own ? y - Scale() - 1 : y);
  if (own) {
    fl_color(FL_BLACK);
    painter.Text(text.text.text, 0, 0, text.text.underline);
    fl_push_clip(0, Extra(1), window->w() - Extra(4), window->h() - Extra(2));
  }
  fl_color(label->color);
  painter.Text(text.text.text, 0, 0, text.text.underline);
  if (own) fl_pop_clip();
}

void MeasureItem(const Fl_Label* label, int& w, int& h) {
  LabelText text = ReadLabel(label->value);
  int width = TextWidth(text.text.text);
  if (!text.key.empty()) width += 24 + TextWidth(text.key);
  w = Px(width) + Extra(ItemExtra);
  h = Px(ItemHeight) - 4;
}

// The text at its design place, the key at the right edge; a separator is a line of the
// pop-up's inner width in the leading under the item.
// An item's label size, when FitPopup set it, is its pop-up's width at scale 1; the pop-up
// takes it before its items are drawn again.
void DrawItem(const Fl_Label* label, int x, int y, int w, int, Fl_Align) {
  Fl_Window* window = Fl_Window::current();
  if (label->size > 0 && InMenuWindow() && window->w() != Px(label->size))
    window->size(Px(label->size), window->h());
  LabelText text = ReadLabel(label->value);
  int left = x + Extra(3), top = y + Extra(1), right = x + w - Extra(4);
  fl_color(label->color);
  Painter(left, top).Text(text.text.text, 0, 0, text.text.underline);
  if (!text.key.empty()) Painter(right - Px(TextWidth(text.key) + 4), top).Text(text.key, 0, 0);
  if (label->type == SeparatedItemLabel) {
    fl_color(FL_BLACK);
    fl_rectf(x - 3, y + Px(ItemHeight - 2) - 1, w + 7, Scale());
  }
}

// The pop-up's frame. FLTK makes the pop-up s - 1 rows higher than its design height
// enlarged; the first time its frame is drawn it is cut to that height.
void DrawFrame(int x, int y, int w, int h, Fl_Color color) {
  int s = Scale();
  Fl_Window* window = Fl_Window::current();
  bool fltkHeight = (h - 2 * s + 1) % Px(ItemHeight) == 0;
  if (s > 1 && InMenuWindow() && x == 0 && y == 0 && h == window->h() && fltkHeight) {
    h -= s - 1;
    window->size(w, h);
  }
  fl_color(color);
  fl_rectf(x, y, w, h);
  fl_color(FL_BLACK);
  fl_rectf(x, y, w, s);
  fl_rectf(x, y + h - s, w, s);
  fl_rectf(x, y, s, h);
  fl_rectf(x + w - s, y, s, h);
}

// A title's highlight fills its own window (at the top-left); an item's lies inside its
// pop-up.
void DrawHighlight(int x, int y, int w, int h, Fl_Color color) {
  Fl_Window* window = Fl_Window::current();
  if (y == 0 && window && h == window->h()) {
    fl_color(FL_WHITE);
    fl_rectf(x, y, w, h);
    fl_color(color);
    fl_rectf(x, y + Extra(1), w - Extra(4), h - Extra(2));
  } else {
    fl_color(color);
    fl_rectf(x + Extra(1), y, w - Extra(3), h - Extra(2));
  }
}

}  // namespace

void SetMenuItemLook(Fl_Menu_Item* item, bool separatorBelow) {
  item->labeltype_ = separatorBelow ? SeparatedItemLabel : ItemLabel;
  item->labelcolor_ = FL_BLACK;
  item->flags &= ~FL_MENU_DIVIDER;
}

void FitPopup(Fl_Menu_Item* items, const char* title) {
  // As FLTK makes it at scale 1: the widest item and its margins, or the title's window.
  int width = title ? TextWidth(ReadLabel(title).text.text) + TitleWindowExtra : 0;
  for (Fl_Menu_Item* item = items; item->text; ++item) {
    LabelText text = ReadLabel(item->text);
    int itemWidth = TextWidth(text.text.text) + (text.key.empty() ? 0 : 24 + TextWidth(text.key));
    width = std::max(width, itemWidth + ItemExtra + 2 * BorderWidth);
  }
  for (Fl_Menu_Item* item = items; item->text; ++item) item->labelsize_ = width;
}

int MenuBarPulldownX(int barX) {
  return barX + Extra(3);
}

void DrawArmedTitle(const Fl_Menu_* bar, int index) {
  // Where FLTK puts the window of the highlighted title, in the bar's window.
  const Fl_Menu_Item* title = bar->menu()->first();
  int left = MenuBarPulldownX(bar->x()) + 3;
  for (int i = 0; i < index && title->text; ++i, title = title->next())
    left += title->measure(nullptr, bar) + TitleAdvance;
  if (!title->text) return;
  int dy = Scale() + 1;
  int top = bar->y() + dy, w = title->measure(nullptr, bar) + TitleWindowExtra;
  int h = bar->h() - 2 * dy;
  // What DrawHighlight and DrawTitle draw in that window, moved to its place.
  fl_push_clip(left, top, w, h);
  fl_color(FL_WHITE);
  fl_rectf(left, top, w, h);
  fl_color(bar->selection_color());
  fl_rectf(left, top + Extra(1), w - Extra(4), h - Extra(2));
  LabelText text = ReadLabel(title->text);
  Painter painter(left + 6 + Extra(6), top - Scale() - 1);
  fl_color(FL_BLACK);
  painter.Text(text.text.text, 0, 0, text.text.underline);
  fl_push_clip(left, top + Extra(1), w - Extra(4), h - Extra(2));
  fl_color(FL_WHITE);
  painter.Text(text.text.text, 0, 0, text.text.underline);
  fl_pop_clip();
  fl_pop_clip();
}

void InitMenus() {
  int s = Scale();
  Fl::set_labeltype(MenuTitleLabel, DrawTitle, MeasureTitle);
  Fl::set_labeltype(ItemLabel, DrawItem, MeasureItem);
  Fl::set_labeltype(SeparatedItemLabel, DrawItem, MeasureItem);
  Fl::set_boxtype(MenuFrameBox, DrawFrame, s, s, 2 * s, 2 * s);
  Fl::set_boxtype(MenuHighlightBox, DrawHighlight, 0, 0, 0, 0);
}

}  // namespace win
