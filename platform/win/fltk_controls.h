// Inside the FLTK back end: the controls as widgets, with Windows 3.0's looks.
#pragma once

#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Pixmap.H>
#include <FL/Fl_Widget.H>

#include <functional>
#include <memory>

#include "platform/win/list_box.h"

namespace win {

// Sends a command (id, notification) to the window that owns a control.
using CommandSender = std::function<void(int id, int notification)>;

constexpr int BN_CLICKED = 0;
constexpr int BN_DOUBLECLICKED = 5;
constexpr int LBN_DBLCLK = 2;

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

// An owner-drawn button that shows only its pictures, each copied 1:1 from its top-left
// corner and cut at the button's edges: up, or down while the mouse holds it.
class PictureButton : public Fl_Widget {
 public:
  PictureButton(int x, int y, int w, int h, int id, const char* const* up, const char* const* down,
                CommandSender send);

  int handle(int event) override;

 protected:
  void draw() override;

 private:
  int id_;
  std::unique_ptr<Fl_Pixmap> up_, down_;
  CommandSender send_;
  bool held_ = false, inside_ = false, doubleClick_ = false;
};

// A push button of a dialog: gray face, black frame, a thicker one when default.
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

// A list box: entries in the order added; the second press of a double-click sends
// LBN_DBLCLK, a single click or a change of selection sends nothing.
class ListBoxWidget : public Fl_Hold_Browser {
 public:
  ListBoxWidget(int x, int y, int w, int h, int id, unsigned long style, CommandSender send);

  int handle(int event) override;

 private:
  int id_;
  CommandSender send_;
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
