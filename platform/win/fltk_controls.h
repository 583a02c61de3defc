// Inside the FLTK back end: the controls as widgets, with Windows 3.0's looks.
#pragma once

#include <FL/Fl.H>
#include <FL/Fl_Image.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Pixmap.H>
#include <FL/Fl_Widget.H>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/list_box.h"

namespace win {

class Painter;

// Sends a command (id, notification) to the window that owns a control.
using CommandSender = std::function<void(int id, int notification)>;

constexpr int BN_CLICKED = 0;
constexpr int BN_DOUBLECLICKED = 5;
constexpr int LBN_DBLCLK = 2;

// Every control takes its rectangle in screen pixels (the design's times the scale) and
// draws in design pixels through a Painter.

// A static text: one line, left-aligned and cut off at the right (SS_LEFTNOWORDWRAP)
// or centred (SS_CENTER), with a thin black frame under WS_BORDER.
class StaticText : public Fl_Widget {
 public:
  StaticText(int x, int y, int w, int h, const char* text, unsigned long style);

 protected:
  void draw() override;

 private:
  unsigned long style_;
};

// An owner-drawn button that shows only its pictures, each copied from its top-left
// corner (enlarged pixel for pixel at the scale) and cut at the button's edges: up, or
// down while the mouse holds it.
class PictureButton : public Fl_Widget {
 public:
  PictureButton(int x, int y, int w, int h, int id, const char* const* up, const char* const* down,
                CommandSender send);

  int handle(int event) override;

 protected:
  void draw() override;

 private:
  int id_;
  std::unique_ptr<Fl_Image> up_, down_;
  CommandSender send_;
  bool held_ = false, inside_ = false, doubleClick_ = false;
};

// A push button of a dialog as Windows 3.0 draws it: a black frame with its corners
// cut, two lines thick for the default button, a gray face, and the dotted focus
// rectangle around the text while it has the keyboard.
class PushButton : public Fl_Widget {
 public:
  PushButton(int x, int y, int w, int h, const char* text, bool isDefault);

  int handle(int event) override;

 protected:
  void draw() override;

 private:
  bool default_;
  bool held_ = false;
};

// A single-line edit control as Windows 3.0 draws it: a thin black frame, the text in the
// system font, the selection on the highlight colour, a caret of one pixel, the text
// scrolled to keep the caret in view. FLTK's input does the editing; its text is kept as
// typed, each character as its UTF-8 bytes.
class EditField : public Fl_Input {
 public:
  EditField(int x, int y, int w, int h);

  int handle(int event) override;

 protected:
  void draw() override;

 private:
  // The byte offset of the character boundary nearest to window x.
  int OffsetAt(int windowX) const;

  int scroll_ = 0;  // design pixels of the text scrolled out at the left
};

// A list box: entries in the order added, whole rows of 16 (its height is cut to whole
// rows), a scroll bar with a square thumb when they do not all fit, a full-row selection
// bar and the dotted focus rectangle. The arrow keys, Home, End, Page Up and Page Down
// move the selection. The second press of a double-click sends LBN_DBLCLK (a third
// starts a new count), a single click or a change of selection sends nothing; with
// when(FL_WHEN_CHANGED) a change of selection calls the callback.
class ListBoxWidget : public Fl_Widget {
 public:
  ListBoxWidget(int x, int y, int w, int h, int id, unsigned long style, CommandSender send);

  void add(const char* text);
  void clear();
  int size() const { return static_cast<int>(entries_.size()); }
  // The selected line, 1 for the first; 0 for none.
  int value() const { return selected_ + 1; }
  const char* text(int line) const;
  // The first entry shown, 0 for the first.
  int topIndex() const { return top_; }
  // A list of a frame window takes the keyboard only once it has been clicked, as on
  // Windows; until then the frame keeps it, also when FLTK looks for a widget to give
  // it to (a window that gets the focus gives it to its first child that takes it).
  void FocusOnceClicked() { focusable_ = false; }

  int handle(int event) override;

 protected:
  void draw() override;

 private:
  enum class Part { Nowhere, Rows, Up, Down, PageUp, PageDown, Thumb };
  int Rows() const;
  int Border() const { return border_ ? 1 : 0; }
  bool ShowsScrollBar() const;
  int TextRight() const;
  int ThumbTop() const;
  Part PartAt(int designX, int designY) const;
  void Select(int index);
  void ScrollTo(int top);
  bool Key(int key);
  void Press(int designX, int designY);
  void DrawScrollBar(const Painter& p) const;

  int id_;
  CommandSender send_;
  bool border_, scrollBar_;
  std::vector<std::string> entries_;
  int top_ = 0, selected_ = -1;
  Part held_ = Part::Nowhere;
  bool focusable_ = true;  // false until clicked, after FocusOnceClicked
  int grabY_ = 0;
};

// A control object holding its widget: deleting it removes the widget from its window.
class WidgetControl : public Control {
 public:
  explicit WidgetControl(Fl_Widget* widget) : tracker_(widget) {}
  ~WidgetControl() override;

 protected:
  Fl_Widget_Tracker tracker_;
};

class ListBoxControl : public ListBox {
 public:
  explicit ListBoxControl(ListBoxWidget* widget) : tracker_(widget), list_(widget) {}
  ~ListBoxControl() override;
  long SendMessage(unsigned message, unsigned wParam, long lParam) override;

 private:
  Fl_Widget_Tracker tracker_;
  ListBoxWidget* list_;
};

}  // namespace win
