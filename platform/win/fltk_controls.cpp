/*
 * Draws static texts, buttons, an edit field and a list box by hand in the look of Windows 3.0, on
 * top of FLTK widgets. Hand-drawn parts are laid out in unscaled pixels: sizes and pointer offsets
 * are divided by Scale() before use. Events change a little state and ask for a redraw; the
 * outcome leaves as a notification code through send_ or as an FLTK callback. The control objects
 * at the end hold their widgets through trackers, since FLTK may delete a widget first, and turn
 * list messages, which count from 0, into calls on a list whose lines count from 1.
 */
#include "platform/win/fltk_controls.h"

#include <FL/Fl.H>
#include <FL/Fl_Group.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cstdlib>

#include "platform/win/dos_text.h"
#include "platform/win/fltk_paint.h"
#include "platform/win/fltk_window.h"
#include "platform/win/frame_window.h"

namespace win {
namespace {

// An Fl_Color with a low byte of 0 carries red, green and blue in its upper three bytes, so this
// is blue 0x80 alone.
constexpr Fl_Color Highlight = 0x00008000;  // the selection: navy, as Windows 3.0's
constexpr Fl_Color ButtonFace = 0xC0C0C000;
constexpr Fl_Color ButtonShadow = 0x80808000;
constexpr int ScrollBarWidth = 17;     // SM_CXVSCROLL
constexpr int ScrollArrowHeight = 17;  // SM_CYVSCROLL, also the square thumb

// Does nothing when the widget has already gone, as with its window. Otherwise Fl::delete_widget
// puts the deletion off until FLTK is back in its event loop, so a control may be destroyed from
// within its own widget's callback.
void RemoveWidget(Fl_Widget_Tracker& tracker) {
  if (tracker.deleted()) return;
  Fl_Widget* widget = tracker.widget();
  widget->hide();
  if (widget->parent()) widget->parent()->remove(widget);
  Fl::delete_widget(widget);
}

}  // namespace

// Windows counts clicks in pairs: the press after a double-click starts a new count.
bool SecondClick() {
  // FLTK counts the repeats: four quick presses give 0, 1, 2, 3, so the second and the fourth are
  // second clicks.
  return Fl::event_clicks() % 2 == 1;
}

StaticText::StaticText(int x, int y, int w, int h, const char* text, unsigned long style)
    : Fl_Widget(x, y, w, h), style_(style) {
  // The label is copied, so the caller's text need not outlive the widget.
  copy_label(text);
}

void StaticText::draw() {
  Painter p(x(), y());
  int width = w() / Scale(), height = h() / Scale();
  fl_color(FL_WHITE);
  p.Fill(0, 0, width, height);
  int inset = 0;
  if (style_ & WS_BORDER) {
    fl_color(FL_BLACK);
    p.Frame(0, 0, width, height);
    inset = 1;
  }
  p.PushClip(inset, inset, width - 2 * inset, height - 2 * inset);
  fl_color(FL_BLACK);
  std::string text = label() ? label() : "";
  int left = inset;
  // The low four bits are compared as one value, not as flags; whatever is not SS_CENTER is drawn
  // at the left. A text wider than the box gets a negative left and is cut at both ends by the
  // clip.
  if ((style_ & 0x0F) == SS_CENTER) left = (width - TextWidth(text)) / 2;
  p.Text(text, left, inset);
  p.PopClip();
}

PictureButton::PictureButton(int x, int y, int w, int h, int id, const char* const* up,
                             const char* const* down, CommandSender send)
    : Fl_Widget(x, y, w, h), id_(id), send_(std::move(send)) {
  // A null xpm gives a null picture, for which draw paints nothing. At scale 1 the Fl_Pixmap goes
  // on reading the caller's array, which must therefore outlive the button.
  auto load = [](const char* const* xpm) -> std::unique_ptr<Fl_Image> {
    if (!xpm) return nullptr;
    auto picture = std::make_unique<Fl_Pixmap>(xpm);
    if (Scale() == 1) return picture;
    // FLTK enlarges a pixmap by repeating its pixels: each one a Scale() x Scale() square.
    return std::unique_ptr<Fl_Image>(picture->copy(Px(picture->w()), Px(picture->h())));
  };
  up_ = load(up);
  down_ = load(down);
}

void PictureButton::draw() {
  Fl_Image* picture = held_ && inside_ ? down_.get() : up_.get();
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
      doubleClick_ = SecondClick();
      redraw();
      return 1;
    case FL_DRAG:
      // held_ stays set while the pointer is outside, so coming back shows the button down again;
      // a redraw is asked for only when the edge is crossed.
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
      // Sent last, with held_ already cleared, so that the button is not left down while the
      // command runs.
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
  Painter p(x(), y());
  int width = w() / Scale(), height = h() / Scale();
  fl_color(FL_WHITE);
  p.Fill(0, 0, width, height);
  // The frame, its corner pixels left out; the default button's is two lines thick.
  fl_color(FL_BLACK);
  p.HLine(1, 0, width - 2);
  p.HLine(1, height - 1, width - 2);
  p.VLine(0, 1, height - 2);
  p.VLine(width - 1, 1, height - 2);
  int frame = 1;
  if (default_) {
    p.Frame(1, 1, width - 2, height - 2);
    frame = 2;
  }
  // The face inside the frame: a 60 by 24 default button has frame 2, hence a face of 56 by 20
  // from (2, 2).
  int fx = frame, fy = frame, fw = width - 2 * frame, fh = height - 2 * frame;
  fl_color(ButtonFace);
  p.Fill(fx, fy, fw, fh);
  if (held_) {
    fl_color(ButtonShadow);
    p.HLine(fx, fy, fw);
    p.VLine(fx, fy, fh);
  } else {
    fl_color(FL_WHITE);
    p.HLine(fx, fy, fw - 1);
    p.VLine(fx, fy, fh - 1);
    fl_color(ButtonShadow);
    // The second shadow line starts one pixel later than the first, and the white lines stop one
    // pixel short, so that the edges meet in a diagonal at the corners.
    p.HLine(fx + 1, fy + fh - 1, fw - 1);
    p.HLine(fx + 2, fy + fh - 2, fw - 2);
    p.VLine(fx + fw - 1, fy + 1, fh - 1);
    p.VLine(fx + fw - 2, fy + 2, fh - 2);
  }
  std::string text = label() ? label() : "";
  int shift = held_ ? 1 : 0;
  int textWidth = TextWidth(text);
  int tx = fx + (fw - textWidth) / 2 + shift, ty = fy + (fh - FontHeight) / 2 + shift;
  fl_color(FL_BLACK);
  p.PushClip(fx, fy, fw, fh);
  p.Text(text, tx, ty);
  if (Fl::focus() == this) p.DottedFrame(tx - 2, ty, textWidth + 4, FontHeight);
  p.PopClip();
}

namespace {

constexpr int EditMargin = 3;  // from the frame to the text, as the edit control's

// The byte offsets where the characters of UTF-8 text begin, and its end.
std::vector<int> CharacterStarts(const char* text, int size) {
  std::vector<int> starts;
  for (int i = 0; i < size; ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
  // The end is a caret place too. It is added even for an empty text, so the result is never
  // empty.
  starts.push_back(size);
  return starts;
}

}  // namespace

EditField::EditField(int x, int y, int w, int h) : Fl_Input(x, y, w, h) {
  // Fl_Input must draw no box of its own: draw paints the background and the frame.
  box(FL_NO_BOX);
}

void EditField::draw() {
  Painter p(x(), y());
  int width = w() / Scale(), height = h() / Scale();
  fl_color(FL_WHITE);
  p.Fill(0, 0, width, height);
  fl_color(FL_BLACK);
  p.Frame(0, 0, width, height);
  std::string text(value(), size());
  int inner = width - 2 * EditMargin;
  int caret = TextWidth(text.substr(0, position()));
  // Scrolls only as far as the caret needs. With inner 100 and scroll_ 0, a caret at 120 sets
  // scroll_ to 21, which puts it at 99, the last visible column. A caret left of the view becomes
  // its first column.
  if (caret - scroll_ >= inner) scroll_ = caret - inner + 1;
  if (caret < scroll_) scroll_ = caret;
  int left = EditMargin - scroll_, top = (height - FontHeight) / 2;
  p.PushClip(1, 1, width - 2, height - 2);
  p.Text(text, left, top);
  bool focused = Fl::focus() == this;
  // The caret may stand on either side of the mark, so the two are ordered first. Both are byte
  // offsets into the UTF-8 text, as substr needs.
  int from = std::min(position(), mark()), to = std::max(position(), mark());
  if (focused && from < to) {
    int start = TextWidth(text.substr(0, from));
    fl_color(Highlight);
    p.Fill(left + start, top, TextWidth(text.substr(from, to - from)), FontHeight);
    fl_color(FL_WHITE);
    p.Text(text.substr(from, to - from), left + start, top);
  } else if (focused) {
    p.Fill(left + caret, top, 1, FontHeight);
  }
  p.PopClip();
}

int EditField::OffsetAt(int windowX) const {
  // Undoes the placing in draw: the margin comes off and the scrolled part is added back.
  int designX = (windowX - x()) / Scale() - EditMargin + scroll_;
  std::string text(value(), size());
  int best = 0, bestDistance = -1;
  for (int offset : CharacterStarts(value(), size())) {
    int distance = std::abs(TextWidth(text.substr(0, offset)) - designX);
    // The nearest character boundary wins, and a tie keeps the earlier one. With boundaries at 0,
    // 8 and 16, a press at 11 takes the one at 8, and so does one at 12. Far left gives offset 0,
    // far right the end.
    if (bestDistance < 0 || distance < bestDistance) {
      best = offset;
      bestDistance = distance;
    }
  }
  return best;
}

// Presses and drags place the caret and the selection by the system font's widths (FLTK's
// would measure its own font); a double-click selects the whole text.
int EditField::handle(int event) {
  switch (event) {
    case FL_PUSH:
      // Focus is taken before the caret is placed, because Fl_Input may set the selection itself
      // on gaining focus.
      if (Fl::focus() != this) take_focus();
      if (Fl::event_clicks()) {
        position(size(), 0);
      } else {
        int offset = OffsetAt(Fl::event_x());
        // With Shift the mark stays and the selection grows from it; without, mark and caret
        // coincide, which drops the selection.
        position(offset, Fl::event_state(FL_SHIFT) ? mark() : offset);
      }
      return 1;
    case FL_DRAG:
      position(OffsetAt(Fl::event_x()), mark());
      return 1;
    default:
      return Fl_Input::handle(event);
  }
}

// Here held_ means pressed with the pointer inside: a drag out clears it and a drag back sets it,
// so a release outside runs no callback.
int PushButton::handle(int event) {
  switch (event) {
    case FL_PUSH:
      if (Fl::visible_focus()) take_focus();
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
    // Returning 1 accepts the focus; the redraw adds or removes the dotted frame.
    case FL_FOCUS:
    case FL_UNFOCUS:
      redraw();
      return 1;
    case FL_KEYBOARD:
      if (Fl::event_key() == ' ') {
        do_callback();
        return 1;
      }
      // Other keys are left unused, so that FLTK can offer them elsewhere.
      return 0;
  }
  return Fl_Widget::handle(event);
}

ListBoxWidget::ListBoxWidget(int x, int y, int w, int h, int id, unsigned long style,
                             CommandSender send)
    : Fl_Widget(x, y, w, h),
      id_(id),
      send_(std::move(send)),
      border_((style & WS_BORDER) != 0),
      scrollBar_((style & WS_VSCROLL) != 0) {
  // Whole rows only: the height is cut to them, as Windows does.
  int border = Border();
  // With a FontHeight of 16 and a border of 1, a height of 100 holds 98 / 16 = 6 rows and becomes
  // 98. The call is qualified because size() in this class is the number of entries.
  Fl_Widget::size(w, Px(2 * border + (h / Scale() - 2 * border) / FontHeight * FontHeight));
  // Select runs the callback only once the owner has set FL_WHEN_CHANGED.
  when(FL_WHEN_NEVER);
}

void ListBoxWidget::add(const char* text) {
  entries_.emplace_back(text ? text : "");
  redraw();
}

void ListBoxWidget::clear() {
  entries_.clear();
  // top_ and selected_ index entries_, so they must be reset with it. No callback tells of the
  // lost selection.
  top_ = 0;
  selected_ = -1;
  redraw();
}

const char* ListBoxWidget::text(int line) const {
  // Lines count from 1. The pointer leads into the stored entry, so it must not be kept past a
  // change of the entries.
  if (line < 1 || line > size()) return nullptr;
  return entries_[line - 1].c_str();
}

int ListBoxWidget::Rows() const {
  // At least 1, so that paging moves even in a box too low for a row.
  return std::max(1, (h() / Scale() - 2 * Border()) / FontHeight);
}

bool ListBoxWidget::ShowsScrollBar() const {
  return scrollBar_ && size() > Rows();
}

int ListBoxWidget::TextRight() const {
  int width = w() / Scale();
  return ShowsScrollBar() ? width - ScrollBarWidth : width - Border();
}

int ListBoxWidget::ThumbTop() const {
  // The track is what the two arrows and the thumb leave free. A height of 146 leaves 95; with 19
  // entries in 9 rows, last is 10, and top_ 4 puts the thumb at 17 + 38 = 55.
  int track = h() / Scale() - 2 * ScrollArrowHeight - ScrollArrowHeight;
  int last = size() - Rows();
  return ScrollArrowHeight - 1 + (last > 0 ? track * top_ / last : 0) + 1;
}

ListBoxWidget::Part ListBoxWidget::PartAt(int designX, int designY) const {
  if (!ShowsScrollBar() || designX < TextRight()) return Part::Rows;
  int height = h() / Scale();
  if (designY < ScrollArrowHeight) return Part::Up;
  if (designY >= height - ScrollArrowHeight) return Part::Down;
  int thumb = ThumbTop();
  if (designY < thumb) return Part::PageUp;
  if (designY >= thumb + ScrollArrowHeight) return Part::PageDown;
  return Part::Thumb;
}

void ListBoxWidget::ScrollTo(int top) {
  // The lower limit must come last: 3 entries in 9 rows give -6 here, which the next line lifts to
  // 0.
  top = std::min(top, size() - Rows());
  top_ = std::max(0, top);
  redraw();
}

// Callers may pass an index beyond either end; it is clamped, and an empty list ignores it. The
// view moves just enough to show the row: in 9 rows from top_ 0, index 9 scrolls to 1. The
// callback comes last, when the new state is complete, and only for a real change.
void ListBoxWidget::Select(int index) {
  if (size() == 0) return;
  index = std::max(0, std::min(index, size() - 1));
  if (index < top_) ScrollTo(index);
  if (index >= top_ + Rows()) ScrollTo(index - Rows() + 1);
  bool changed = index != selected_;
  selected_ = index;
  redraw();
  if (changed && (when() & FL_WHEN_CHANGED)) do_callback();
}

bool ListBoxWidget::Key(int key) {
  // A page is one row less than the view, so one row stays visible as a link between pages.
  int page = std::max(1, Rows() - 1);
  int at = selected_ < 0 ? top_ : selected_;
  switch (key) {
    case FL_Up:
      // With nothing selected, the first arrow key selects the top visible row instead of moving.
      Select(selected_ < 0 ? at : at - 1);
      return true;
    case FL_Down:
      Select(selected_ < 0 ? at : at + 1);
      return true;
    case FL_Page_Up:
      Select(at - page);
      return true;
    case FL_Page_Down:
      Select(at + page);
      return true;
    case FL_Home:
      Select(0);
      return true;
    case FL_End:
      Select(size() - 1);
      return true;
  }
  return false;
}

void ListBoxWidget::Press(int designX, int designY) {
  // The part is kept until release, so a drag goes on acting on it wherever the pointer wanders.
  held_ = PartAt(designX, designY);
  switch (held_) {
    case Part::Rows: {
      int row = (designY - Border()) / FontHeight;
      // Division rounds toward zero, so a press on the top border would count as row 0 without the
      // first test. A press below the last entry selects nothing, though Select would clamp it.
      if (designY >= Border() && top_ + row < size()) Select(top_ + row);
      break;
    }
    case Part::Up:
      ScrollTo(top_ - 1);
      break;
    case Part::Down:
      ScrollTo(top_ + 1);
      break;
    case Part::PageUp:
      ScrollTo(top_ - Rows());
      break;
    case Part::PageDown:
      ScrollTo(top_ + Rows());
      break;
    case Part::Thumb:
      // Where in the thumb it was seized, so that it does not jump when the drag begins.
      grabY_ = designY - ThumbTop();
      break;
    case Part::Nowhere:
      break;
  }
}

int ListBoxWidget::handle(int event) {
  int designX = (Fl::event_x() - x()) / Scale(), designY = (Fl::event_y() - y()) / Scale();
  switch (event) {
    case FL_PUSH: {
      if (Fl::event_button() != FL_LEFT_MOUSE) return 0;
      // The list refuses the focus until its first left press; this must be set before take_focus,
      // which asks through FL_FOCUS.
      focusable_ = true;
      if (Fl::visible_focus()) take_focus();
      bool rows = PartAt(designX, designY) == Part::Rows;
      Press(designX, designY);
      if (rows && SecondClick() && send_) send_(id_, LBN_DBLCLK);
      return 1;
    }
    case FL_DRAG:
      if (held_ == Part::Rows) {
        int row = (designY - Border()) / FontHeight;
        // Above the list row becomes -1 and below it at most Rows(), so each drag event scrolls by
        // no more than one row.
        if (designY < Border()) row = -1;
        Select(top_ + std::max(-1, std::min(row, Rows())));
      } else if (held_ == Part::Thumb) {
        // The inverse of ThumbTop, rounded to the nearest row: with track 95 and last 10, a thumb
        // pulled to 60 gives (43 * 10 + 47) / 95 = 5. A box too low to have a track is not
        // scrolled, which also avoids dividing by zero.
        int track = h() / Scale() - 3 * ScrollArrowHeight;
        int last = size() - Rows();
        if (track > 0)
          ScrollTo(((designY - grabY_ - ScrollArrowHeight) * last + track / 2) / track);
      }
      return 1;
    case FL_RELEASE:
      held_ = Part::Nowhere;
      return 1;
    case FL_MOUSEWHEEL:
      ScrollTo(top_ + Fl::event_dy());
      return 1;
    case FL_KEYBOARD:
      return Key(Fl::event_key()) ? 1 : 0;
    case FL_FOCUS:
      if (!focusable_) return 0;
      redraw();
      return 1;
    case FL_UNFOCUS:
      redraw();
      return 1;
  }
  return Fl_Widget::handle(event);
}

void ListBoxWidget::draw() {
  Painter p(x(), y());
  int width = w() / Scale(), height = h() / Scale(), border = Border();
  fl_color(FL_WHITE);
  p.Fill(0, 0, width, height);
  if (border_) {
    fl_color(FL_BLACK);
    p.Frame(0, 0, width, height);
  }
  int right = TextRight();
  p.PushClip(border, border, right - border, height - 2 * border);
  for (int row = 0; row < Rows() && top_ + row < size(); ++row) {
    int index = top_ + row, top = border + row * FontHeight;
    bool selected = index == selected_;
    if (selected) {
      fl_color(Highlight);
      p.Fill(border, top, right - border, FontHeight);
    }
    fl_color(selected ? FL_WHITE : FL_BLACK);
    p.Text(entries_[index], border + 2, top);
  }
  if (Fl::focus() == this) {
    // Without a selection the focus frame goes on the top row. A selected row may have been
    // scrolled out of view, and then no frame is drawn.
    int row = (selected_ < 0 ? top_ : selected_) - top_;
    if (row >= 0 && row < Rows()) {
      // Windows inverts the pixels of the focus rectangle: on the navy bar it is yellow.
      fl_color(row + top_ == selected_ ? fl_rgb_color(0xFF, 0xFF, 0x7F) : FL_BLACK);
      p.DottedFrame(border, border + row * FontHeight, right - border, FontHeight);
    }
  }
  p.PopClip();
  // Drawn after the rows, because its left frame line covers the last column of their area.
  if (ShowsScrollBar()) DrawScrollBar(p);
}

// A raised gray box with a black frame: an arrow box or the thumb.
void RaisedBox(const Painter& p, int x, int y, int w, int h) {
  fl_color(FL_BLACK);
  p.Frame(x, y, w, h);
  fl_color(ButtonFace);
  p.Fill(x + 1, y + 1, w - 2, h - 2);
  fl_color(FL_WHITE);
  // The white lines stop a pixel short, leaving the far corners to the shadow.
  p.HLine(x + 1, y + 1, w - 3);
  p.VLine(x + 1, y + 1, h - 3);
  fl_color(ButtonShadow);
  p.HLine(x + 1, y + h - 2, w - 2);
  p.VLine(x + w - 2, y + 1, h - 2);
}

void ListBoxWidget::DrawScrollBar(const Painter& p) const {
  // In a list 100 wide TextRight() is 83, so the bar covers columns 82 to 99.
  int x = TextRight() - 1, height = h() / Scale(), size = ScrollBarWidth + 1;
  int arrow = ScrollArrowHeight;
  fl_color(ButtonFace);
  p.Fill(x, 0, size, height);
  fl_color(FL_BLACK);
  p.Frame(x, 0, size, height);
  RaisedBox(p, x, 0, size, arrow);
  RaisedBox(p, x, height - arrow, size, arrow);
  RaisedBox(p, x, ThumbTop() - 1, size, arrow);
  // The arrows: a triangle on a stem.
  fl_color(FL_BLACK);
  int mid = x + size / 2;
  // The rows are 1, 3, 5 and 7 pixels wide from the tip; the lower arrow is the same, mirrored.
  for (int row = 0; row < 4; ++row) {
    p.HLine(mid - row, 4 + row, 2 * row + 1);
    p.HLine(mid - row, height - 5 - row, 2 * row + 1);
  }
  p.Fill(mid - 1, 8, 3, 4);
  p.Fill(mid - 1, height - 12, 3, 4);
}

WidgetControl::~WidgetControl() {
  RemoveWidget(tracker_);
}

ListBoxControl::~ListBoxControl() {
  RemoveWidget(tracker_);
}

long ListBoxControl::SendMessage(unsigned message, unsigned, long lParam) {
  // Checked first, since list_ points to nothing usable once FLTK has deleted the widget.
  if (tracker_.deleted()) return LB_ERR;
  if (message == LB_ADDSTRING) {
    // lParam carries the address of a NUL-ended DOS text. The list stores its own copy of the
    // UTF-8, so the temporary string may go at once.
    list_->add(ShownDosText(reinterpret_cast<const char*>(lParam)).c_str());
    return list_->size() - 1;
  }
  if (message == LB_GETCURSEL) return list_->value() > 0 ? list_->value() - 1 : LB_ERR;
  return LB_ERR;
}

}  // namespace win
