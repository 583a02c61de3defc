#include "platform/win/fltk_window.h"

#include <FL/Fl.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>

#include "platform/win/dialog_box.h"
#include "platform/win/frame_window.h"

namespace win {

const int SystemFont = FL_HELVETICA_BOLD;
const int SystemFontSize = 12;

namespace {

constexpr Fl_Color CaptionColor = 0x00008000;  // Windows 3.0's active caption: navy
constexpr Fl_Color ButtonFace = 0xC0C0C000;
constexpr Fl_Color ButtonShadow = 0x80808000;

// The window that holds xid directly below the root: the window manager's frame, or
// the window itself when nothing reparented it.
::Window TopLevelOf(::Window xid) {
  ::Window top = xid;
  for (;;) {
    ::Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(fl_display, top, &root, &parent, &children, &count)) break;
    if (children) XFree(children);
    if (parent == root || parent == 0) break;
    top = parent;
  }
  return top;
}

// While a window manager frames a new window: every 50 ms until its frame stands still
// where the window was placed.
void CorrectPlace(void* data) {
  if (static_cast<TopWindow*>(data)->CheckPlace()) Fl::repeat_timeout(0.05, CorrectPlace, data);
}

}  // namespace

bool WindowManagerRunning() {
  fl_open_display();
  XWindowAttributes root;
  if (!XGetWindowAttributes(fl_display, RootWindow(fl_display, fl_screen), &root)) return false;
  return (root.all_event_masks & SubstructureRedirectMask) != 0;
}

TopWindow::TopWindow(int clientWidth, int clientHeight, unsigned long style, int menuHeight)
    : Fl_Double_Window(clientWidth, clientHeight + menuHeight),
      style_(style),
      menuHeight_(menuHeight) {
  int frame = (style & DS_MODALFRAME) ? DialogFrameSize : BorderSize;
  frameLeft_ = frame;
  frameTop_ = frame + ((style & WS_CAPTION) == WS_CAPTION ? CaptionHeight - BorderSize : 0);
  outerWidth_ = clientWidth + 2 * frame;
  outerHeight_ = clientHeight + menuHeight + frameTop_ + frame;
  if (!WindowManagerRunning()) {
    left_ = frameLeft_;
    top_ = frameTop_;
    size(outerWidth_, outerHeight_);
  }
  end();
  color(FL_WHITE);
  callback([](Fl_Widget* widget, void*) {
    auto* window = static_cast<TopWindow*>(widget);
    // Esc closes a dialog; it means nothing to a frame window.
    bool escape = Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape;
    if (escape && (window->style_ & DS_MODALFRAME) == 0) return;
    if (window->closeHandler) window->closeHandler(window, window->closeData);
  });
}

TopWindow::~TopWindow() {
  Fl::remove_timeout(CorrectPlace, this);
}

void TopWindow::PlaceOuter(int left, int top) {
  position(left, top);
  wantedLeft_ = left;
  wantedTop_ = top;
  wantedPlace_ = !DrawsOwnFrame() && WindowManagerRunning();
  placeChecks_ = stableChecks_ = 0;
  if (wantedPlace_) Fl::add_timeout(0.05, CorrectPlace, this);
}

void TopWindow::KeepPlace() {
  // FLTK maps a window asked for at x = 0 at x = 1; the X server itself takes 0.
  if (!shown() || !DrawsOwnFrame()) return;
  XWindowAttributes a;
  if (XGetWindowAttributes(fl_display, fl_xid(this), &a) &&
      (a.x != wantedLeft_ || a.y != wantedTop_))
    XMoveWindow(fl_display, fl_xid(this), wantedLeft_, wantedTop_);
}

bool TopWindow::CheckPlace() {
  if (!wantedPlace_) return false;
  if (++placeChecks_ > 60) {  // 3 seconds: a manager that places windows as it likes
    wantedPlace_ = false;
    return false;
  }
  if (!shown()) return true;
  ::Window xid = fl_xid(this);
  if (TopLevelOf(xid) == xid) return true;  // not framed yet
  Rect outer = OuterRect();
  int dx = wantedLeft_ - outer.left, dy = wantedTop_ - outer.top;
  if (dx == 0 && dy == 0) {
    if (++stableChecks_ < 4) return true;
    wantedPlace_ = false;
    return false;
  }
  // Whatever gravity the manager gives the request, the frame moves with the window.
  stableChecks_ = 0;
  int rootX, rootY;
  ::Window child;
  XTranslateCoordinates(fl_display, xid, RootWindow(fl_display, fl_screen), 0, 0, &rootX, &rootY,
                        &child);
  XMoveWindow(fl_display, xid, rootX + dx, rootY + dy);
  return true;
}

Rect TopWindow::OuterRect() {
  if (!shown()) {
    return {x() - left_, y() - top_, x() - left_ + w(), y() - top_ + h()};
  }
  ::Window top = TopLevelOf(fl_xid(this));
  XWindowAttributes a;
  if (!XGetWindowAttributes(fl_display, top, &a)) return {x(), y(), x() + w(), y() + h()};
  return {a.x, a.y, a.x + a.width + 2 * a.border_width, a.y + a.height + 2 * a.border_width};
}

Rect TopWindow::ClientScreenRect() {
  int rootX = x(), rootY = y();
  if (shown()) {
    ::Window child;
    XTranslateCoordinates(fl_display, fl_xid(this), RootWindow(fl_display, fl_screen), 0, 0, &rootX,
                          &rootY, &child);
  }
  int clientHeight = h() - ClientY() - (DrawsOwnFrame() ? frameLeft_ : 0);
  int clientWidth = w() - 2 * left_;
  return {rootX + ClientX(), rootY + ClientY(), rootX + ClientX() + clientWidth,
          rootY + ClientY() + clientHeight};
}

void TopWindow::draw() {
  fl_color(FL_WHITE);
  fl_rectf(0, 0, w(), h());
  if (DrawsOwnFrame()) DrawCaption();
  if (menuHeight_ > 0) {
    fl_color(FL_BLACK);
    fl_xyline(left_, top_ + menuHeight_ - 1, w() - left_ - 1);
  }
  draw_children();
}

void TopWindow::DrawCaption() {
  fl_color(FL_BLACK);
  fl_rect(0, 0, w(), h());
  if (frameLeft_ > BorderSize) {  // the modal frame: a band between two lines
    fl_color(CaptionColor);
    for (int i = 1; i < frameLeft_ - 1; ++i) fl_rect(i, i, w() - 2 * i, h() - 2 * i);
    fl_color(FL_BLACK);
    fl_rect(frameLeft_ - 1, frameLeft_ - 1, w() - 2 * frameLeft_ + 2, h() - 2 * frameLeft_ + 2);
  }
  if ((style_ & WS_CAPTION) != WS_CAPTION) return;
  int bandX = frameLeft_, bandY = frameLeft_;
  int bandW = w() - 2 * frameLeft_, bandH = CaptionHeight - 2 * BorderSize;
  fl_color(CaptionColor);
  fl_rectf(bandX, bandY, bandW, bandH);
  fl_color(FL_BLACK);
  fl_xyline(bandX, bandY + bandH, bandX + bandW - 1);
  int titleLeft = bandX, titleRight = bandX + bandW;
  if (style_ & WS_SYSMENU) {  // the system menu box: a bar on gray
    fl_color(ButtonFace);
    fl_rectf(bandX, bandY, CaptionButtonSize, bandH);
    fl_color(FL_BLACK);
    fl_yxline(bandX + CaptionButtonSize, bandY, bandY + bandH - 1);
    fl_color(FL_WHITE);
    fl_rectf(bandX + 3, bandY + bandH / 2 - 1, CaptionButtonSize - 6, 3);
    fl_color(FL_BLACK);
    fl_rect(bandX + 3, bandY + bandH / 2 - 1, CaptionButtonSize - 6, 3);
    titleLeft += CaptionButtonSize + 1;
  }
  if ((style_ & WS_MINIMIZEBOX) && (style_ & DS_MODALFRAME) == 0) {  // a down arrow
    int boxX = bandX + bandW - CaptionButtonSize;
    fl_color(ButtonFace);
    fl_rectf(boxX, bandY, CaptionButtonSize, bandH);
    fl_color(ButtonShadow);
    fl_xyline(boxX + 1, bandY + bandH - 1, boxX + CaptionButtonSize - 1);
    fl_color(FL_BLACK);
    fl_yxline(boxX - 1, bandY, bandY + bandH - 1);
    int mid = boxX + CaptionButtonSize / 2;
    fl_polygon(mid - 4, bandY + 6, mid + 4, bandY + 6, mid, bandY + 10);
    titleRight = boxX - 1;
  }
  fl_color(FL_WHITE);
  fl_font(SystemFont, SystemFontSize);
  fl_push_clip(titleLeft, bandY, titleRight - titleLeft, bandH);
  fl_draw(label() ? label() : "", titleLeft, bandY, titleRight - titleLeft, bandH, FL_ALIGN_CENTER);
  fl_pop_clip();
}

bool TopWindow::InCaption(int x, int y) const {
  return DrawsOwnFrame() && y >= frameLeft_ && y < frameLeft_ + CaptionHeight - 1 &&
         x >= frameLeft_ && x < w() - frameLeft_;
}

bool TopWindow::InSystemBox(int x, int y) const {
  return InCaption(x, y) && (style_ & WS_SYSMENU) && x < frameLeft_ + CaptionButtonSize;
}

int TopWindow::handle(int event) {
  switch (event) {
    case FL_PUSH:
      if (InSystemBox(Fl::event_x(), Fl::event_y())) {
        static Fl_Menu_Item systemMenu[2] = {};
        systemMenu[0].text = "&Close\tAlt+F4";
        const Fl_Menu_Item* picked =
            Fl::event_clicks() > 0 ? systemMenu
                                   : systemMenu->popup(frameLeft_, frameLeft_ + CaptionHeight);
        if (picked && closeHandler) closeHandler(this, closeData);
        return 1;
      }
      if (InCaption(Fl::event_x(), Fl::event_y())) {
        dragging_ = true;
        dragX_ = Fl::event_x_root() - x();
        dragY_ = Fl::event_y_root() - y();
        return 1;
      }
      break;
    case FL_DRAG:
      if (dragging_) {
        position(Fl::event_x_root() - dragX_, Fl::event_y_root() - dragY_);
        return 1;
      }
      break;
    case FL_RELEASE:
      if (dragging_) {
        dragging_ = false;
        return 1;
      }
      break;
    case FL_SHORTCUT:
      if (Fl::event_key() == FL_F + 4 && (Fl::event_state() & FL_ALT)) {
        if (closeHandler) closeHandler(this, closeData);
        return 1;
      }
      break;
  }
  return Fl_Double_Window::handle(event);
}

void PlaceOnScreen(TopWindow* window, int left, int top) {
  int x, y, w, h;
  Fl::screen_xywh(x, y, w, h);
  left = std::max(x, std::min(left, x + w - window->OuterWidth()));
  top = std::max(y, std::min(top, y + h - window->OuterHeight()));
  window->PlaceOuter(left, top);
}

Rect OwnerClientRect(Window* owner) {
  if (owner) return owner->GetClientScreenRect();
  int x, y, w, h;
  Fl::screen_xywh(x, y, w, h);
  return {x + w / 2, y + h / 2, x + w / 2, y + h / 2};
}

void GiveFocus(TopWindow* window) {
  if (WindowManagerRunning() || !window->shown()) return;
  window->wait_for_expose();
  window->KeepPlace();
  XSetInputFocus(fl_display, fl_xid(window), RevertToPointerRoot, CurrentTime);
}

void RunModal(TopWindow* window) {
  // Without a window manager nobody else moves the keyboard to the new window and back.
  ::Window previous = None;
  int revert;
  XGetInputFocus(fl_display, &previous, &revert);
  window->set_modal();
  window->show();
  GiveFocus(window);
  while (window->shown()) Fl::wait();
  XWindowAttributes attributes;
  if (!WindowManagerRunning() && previous != None && previous != PointerRoot &&
      XGetWindowAttributes(fl_display, previous, &attributes) && attributes.map_state == IsViewable)
    XSetInputFocus(fl_display, previous, RevertToPointerRoot, CurrentTime);
}

}  // namespace win
