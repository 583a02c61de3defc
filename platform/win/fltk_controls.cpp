#include "platform/win/fltk_controls.h"

#include <FL/Fl.H>
#include <FL/Fl_Group.H>
#include <FL/fl_draw.H>

#include "platform/win/fltk_window.h"
#include "platform/win/frame_window.h"

namespace win {
namespace {

constexpr Fl_Color Highlight = 0x00008000;  // the selection: navy, as Windows 3.0's
constexpr Fl_Color ButtonFace = 0xC0C0C000;
constexpr Fl_Color ButtonShadow = 0x80808000;
constexpr int ScrollBarWidth = 17;  // SM_CXVSCROLL

void RemoveWidget(Fl_Widget_Tracker& tracker) {
  if (tracker.deleted()) return;
  Fl_Widget* widget = tracker.widget();
  widget->hide();
  if (widget->parent()) widget->parent()->remove(widget);
  Fl::delete_widget(widget);
}

}  // namespace

StaticText::StaticText(int x, int y, int w, int h, const char* text, unsigned long style)
    : Fl_Widget(x, y, w, h), style_(style) {
  copy_label(text);
}

void StaticText::draw() {
  fl_color(FL_WHITE);
  fl_rectf(x(), y(), w(), h());
  int inset = 0;
  if (style_ & WS_BORDER) {
    fl_color(FL_BLACK);
    fl_rect(x(), y(), w(), h());
    inset = 1;
  }
  fl_push_clip(x() + inset, y() + inset, w() - 2 * inset, h() - 2 * inset);
  fl_color(FL_BLACK);
  fl_font(SystemFont, SystemFontSize);
  const char* text = label() ? label() : "";
  int baseline = y() + inset + fl_height() - fl_descent();
  if ((style_ & 0x0F) == SS_CENTER) {
    fl_draw(text, x() + (w() - static_cast<int>(fl_width(text))) / 2, baseline);
  } else {
    fl_draw(text, x() + inset, baseline);
  }
  fl_pop_clip();
}

PictureButton::PictureButton(int x, int y, int w, int h, int id, const char* const* up,
                             const char* const* down, CommandSender send)
    : Fl_Widget(x, y, w, h), id_(id), send_(std::move(send)) {
  if (up) up_ = std::make_unique<Fl_Pixmap>(up);
  if (down) down_ = std::make_unique<Fl_Pixmap>(down);
}

void PictureButton::draw() {
  Fl_Pixmap* picture = held_ && inside_ ? down_.get() : up_.get();
  if (!picture) return;
  fl_push_clip(x(), y(), w(), h());
  picture->draw(x(), y());
  fl_pop_clip();
}

int PictureButton::handle(int event) {
  switch (event) {
    case FL_PUSH:
      if (Fl::event_button() != FL_LEFT_MOUSE) return 0;
      held_ = inside_ = true;
      // The second press of a double-click is a double-click notification, no click.
      doubleClick_ = Fl::event_clicks() > 0;
      redraw();
      return 1;
    case FL_DRAG:
      if (held_ && inside_ != static_cast<bool>(Fl::event_inside(this))) {
        inside_ = !inside_;
        redraw();
      }
      return 1;
    case FL_RELEASE: {
      if (!held_) return 0;
      bool clicked = inside_;
      held_ = false;
      redraw();
      if (clicked && send_) send_(id_, doubleClick_ ? BN_DOUBLECLICKED : BN_CLICKED);
      return 1;
    }
  }
  return Fl_Widget::handle(event);
}

PushButton::PushButton(int x, int y, int w, int h, const char* text, bool isDefault)
    : Fl_Widget(x, y, w, h), default_(isDefault) {
  copy_label(text);
}

void PushButton::draw() {
  int frame = default_ ? 2 : 1;
  fl_color(FL_WHITE);
  fl_rectf(x(), y(), w(), h());
  fl_color(FL_BLACK);
  for (int i = 0; i < frame; ++i) fl_rect(x() + i, y() + i, w() - 2 * i, h() - 2 * i);
  int fx = x() + frame, fy = y() + frame, fw = w() - 2 * frame, fh = h() - 2 * frame;
  fl_color(ButtonFace);
  fl_rectf(fx, fy, fw, fh);
  fl_color(held_ ? ButtonShadow : FL_WHITE);
  fl_xyline(fx, fy, fx + fw - 2);
  fl_yxline(fx, fy, fy + fh - 2);
  if (!held_) {
    fl_color(ButtonShadow);
    fl_xyline(fx + 1, fy + fh - 1, fx + fw - 1);
    fl_yxline(fx + fw - 1, fy + 1, fy + fh - 1);
  }
  fl_color(FL_BLACK);
  fl_font(SystemFont, SystemFontSize);
  int shift = held_ ? 1 : 0;
  fl_draw(label() ? label() : "", fx + shift, fy + shift, fw, fh, FL_ALIGN_CENTER);
}

int PushButton::handle(int event) {
  switch (event) {
    case FL_PUSH:
      held_ = true;
      redraw();
      return 1;
    case FL_DRAG:
      if (held_ != static_cast<bool>(Fl::event_inside(this))) {
        held_ = !held_;
        redraw();
      }
      return 1;
    case FL_RELEASE:
      if (held_) {
        held_ = false;
        redraw();
        do_callback();
      }
      return 1;
  }
  return Fl_Widget::handle(event);
}

ListBoxWidget::ListBoxWidget(int x, int y, int w, int h, int id, unsigned long style,
                             CommandSender send)
    : Fl_Hold_Browser(x, y, w, h), id_(id), send_(std::move(send)) {
  box((style & WS_BORDER) ? FL_BORDER_BOX : FL_FLAT_BOX);
  color(FL_WHITE);
  selection_color(Highlight);
  textfont(SystemFont);
  textsize(SystemFontSize);
  format_char('\0');  // entries are shown as they stand, never as formatting
  has_scrollbar((style & WS_VSCROLL) ? Fl_Browser_::VERTICAL : 0);
  scrollbar_size(ScrollBarWidth);
  when(FL_WHEN_NEVER);
}

int ListBoxWidget::handle(int event) {
  bool doubleClick = event == FL_PUSH && Fl::event_button() == FL_LEFT_MOUSE &&
                     Fl::event_clicks() > 0 &&
                     !(scrollbar.visible() && Fl::event_inside(&scrollbar));
  int used = Fl_Hold_Browser::handle(event);
  if (doubleClick) {
    Fl::event_clicks(0);  // a third press starts a new click
    if (send_) send_(id_, LBN_DBLCLK);
  }
  return used;
}

WidgetControl::~WidgetControl() {
  RemoveWidget(tracker_);
}

ListBoxControl::~ListBoxControl() {
  RemoveWidget(tracker_);
}

long ListBoxControl::SendMessage(unsigned message, unsigned, long lParam) {
  if (tracker_.deleted()) return LB_ERR;
  if (message == LB_ADDSTRING) {
    list_->add(reinterpret_cast<const char*>(lParam));
    return list_->size() - 1;
  }
  if (message == LB_GETCURSEL) return list_->value() > 0 ? list_->value() - 1 : LB_ERR;
  return LB_ERR;
}

}  // namespace win
