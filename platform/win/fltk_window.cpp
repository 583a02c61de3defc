#include "platform/win/fltk_window.h"

#include <FL/Fl.H>
#include <FL/Fl_Menu_Button.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/dialog_box.h"
#include "platform/win/fltk_menus.h"
#include "platform/win/fltk_paint.h"
#include "platform/win/fltk_x11.h"
#include "platform/win/frame_window.h"

namespace win {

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
    : Fl_Double_Window(Px(clientWidth), Px(clientHeight + menuHeight)),
      style_(style),
      menuHeight_(Px(menuHeight)) {
  InitPainting();
  int frame = (style & DS_MODALFRAME) ? DialogFrameSize : BorderSize;
  frameLeft_ = Px(frame);
  frameTop_ = Px(frame + ((style & WS_CAPTION) == WS_CAPTION ? CaptionHeight - BorderSize : 0));
  outerWidth_ = Px(clientWidth + 2 * frame);
  outerHeight_ = Px(clientHeight + frame) + menuHeight_ + frameTop_;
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

void TopWindow::flush() {
  drawn_ = true;  // an expose comes here, drawn or copied from the back buffer
  Fl_Double_Window::flush();
}

void TopWindow::show() {
  if (!shown()) {
    size_range(w(), h(), w(), h());  // a fixed size: nothing to maximize
    drawn_ = false;
  }
  Fl_Double_Window::show();
  SetMotifHints();
}

void TopWindow::SetMotifHints() {
  // What a Motif-aware manager offers: moving and closing, minimizing where the style
  // has the box; never resizing or maximizing.
  enum { Functions = 1, Decorations = 2, FuncMove = 4, FuncMinimize = 8, FuncClose = 32 };
  enum { DecorBorder = 2, DecorTitle = 8, DecorMenu = 16, DecorMinimize = 32 };
  long hints[5] = {Functions | Decorations, FuncMove | FuncClose, DecorBorder | DecorTitle, 0, 0};
  if (style_ & WS_SYSMENU) hints[2] |= DecorMenu;
  if (HasMinimizeBox()) {
    hints[1] |= FuncMinimize;
    hints[2] |= DecorMinimize;
  }
  Atom atom = XInternAtom(fl_display, "_MOTIF_WM_HINTS", False);
  XChangeProperty(fl_display, fl_xid(this), atom, atom, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(hints), 5);
}

bool TopWindow::HasMinimizeBox() const {
  return (style_ & WS_MINIMIZEBOX) && (style_ & DS_MODALFRAME) == 0;
}

void TopWindow::draw() {
  fl_color(FL_WHITE);
  fl_rectf(0, 0, w(), h());
  if (DrawsOwnFrame()) DrawCaption();
  if (menuHeight_ > 0) {
    fl_color(FL_BLACK);
    Painter(left_, top_).HLine(0, menuHeight_ / Scale() - 1, (w() - 2 * left_) / Scale());
  }
  draw_children();
}

void TopWindow::DrawCaption() {
  Painter p(0, 0);
  int width = w() / Scale(), height = h() / Scale(), frame = frameLeft_ / Scale();
  fl_color(FL_BLACK);
  p.Frame(0, 0, width, height);
  if (frame > BorderSize) {  // the modal frame: a band between two lines
    fl_color(CaptionColor);
    for (int i = 1; i < frame - 1; ++i) p.Frame(i, i, width - 2 * i, height - 2 * i);
    fl_color(FL_BLACK);
    p.Frame(frame - 1, frame - 1, width - 2 * frame + 2, height - 2 * frame + 2);
  }
  if ((style_ & WS_CAPTION) != WS_CAPTION) return;
  int bandX = frame, bandY = frame;
  int bandW = width - 2 * frame, bandH = CaptionHeight - 2 * BorderSize;
  fl_color(CaptionColor);
  p.Fill(bandX, bandY, bandW, bandH);
  fl_color(FL_BLACK);
  p.HLine(bandX, bandY + bandH, bandW);
  int titleLeft = bandX, titleRight = bandX + bandW;
  if (style_ & WS_SYSMENU) {  // the system menu box: a bar on gray
    fl_color(ButtonFace);
    p.Fill(bandX, bandY, CaptionButtonSize, bandH);
    fl_color(FL_BLACK);
    p.VLine(bandX + CaptionButtonSize, bandY, bandH);
    fl_color(FL_WHITE);
    p.Fill(bandX + 3, bandY + bandH / 2 - 1, CaptionButtonSize - 6, 3);
    fl_color(FL_BLACK);
    p.Frame(bandX + 3, bandY + bandH / 2 - 1, CaptionButtonSize - 6, 3);
    titleLeft += CaptionButtonSize + 1;
  }
  if (HasMinimizeBox()) {  // a raised button with a down arrow
    int boxX = bandX + bandW - CaptionButtonSize;
    fl_color(ButtonFace);
    p.Fill(boxX, bandY, CaptionButtonSize, bandH);
    fl_color(FL_WHITE);
    p.HLine(boxX, bandY, CaptionButtonSize - 1);
    p.VLine(boxX, bandY, bandH - 1);
    fl_color(ButtonShadow);
    p.HLine(boxX, bandY + bandH - 1, CaptionButtonSize);
    p.HLine(boxX + 1, bandY + bandH - 2, CaptionButtonSize - 1);
    p.VLine(boxX + CaptionButtonSize - 1, bandY, bandH);
    p.VLine(boxX + CaptionButtonSize - 2, bandY + 1, bandH - 1);
    fl_color(FL_BLACK);
    p.VLine(boxX - 1, bandY, bandH);
    int mid = boxX + CaptionButtonSize / 2;
    for (int row = 0; row < 5; ++row) p.HLine(mid - 4 + row, bandY + 6 + row, 9 - 2 * row);
    titleRight = boxX - 1;
  }
  fl_color(FL_WHITE);
  std::string title = label() ? label() : "";
  int titleWidth = TextWidth(title);
  p.PushClip(titleLeft, bandY, titleRight - titleLeft, bandH);
  p.Text(title, titleLeft + (titleRight - titleLeft - titleWidth) / 2,
         bandY + (bandH - FontHeight) / 2);
  p.PopClip();
}

bool TopWindow::InCaption(int x, int y) const {
  return DrawsOwnFrame() && y >= frameLeft_ && y < frameLeft_ + Px(CaptionHeight - 1) &&
         x >= frameLeft_ && x < w() - frameLeft_;
}

bool TopWindow::InSystemBox(int x, int y) const {
  return InCaption(x, y) && (style_ & WS_SYSMENU) && x < frameLeft_ + Px(CaptionButtonSize);
}

// The system menu as Windows 3.0 lists it for the window's style, the items the style
// (or the missing window manager) forbids grayed; picking one returns its command.
int TopWindow::RunSystemMenu() {
  struct Entry {
    int command;
    const char* text;
    bool enabled, dividerAfter;
  };
  bool dialog = (style_ & DS_MODALFRAME) != 0;
  // Without a window manager nothing would show the icon of a minimized window, nor a
  // task list to switch to: those stay grayed.
  std::vector<Entry> entries;
  if (!dialog) entries.push_back({SystemRestore, "&Restore", false, false});
  entries.push_back({SystemMove, "&Move", true, false});
  if (!dialog) {
    entries.push_back({SystemSize, "&Size", false, false});
    entries.push_back({SystemMinimize, "Mi&nimize", false, false});
    entries.push_back({SystemMaximize, "Ma&ximize", false, true});
  }
  entries.push_back({SystemClose, "&Close\tAlt+F4", true, true});
  entries.push_back({SystemSwitchTo, "S&witch To...\tCtrl+Esc", false, false});
  std::vector<Fl_Menu_Item> items(entries.size() + 1, Fl_Menu_Item{});
  for (size_t i = 0; i < entries.size(); ++i) {
    items[i].text = entries[i].text;
    SetMenuItemLook(&items[i], entries[i].dividerAfter);
    items[i].user_data_ = reinterpret_cast<void*>(static_cast<intptr_t>(entries[i].command));
    if (!entries[i].enabled) items[i].flags |= FL_MENU_INACTIVE;
  }
  FitPopup(items.data(), nullptr);
  Fl_Group* current = Fl_Group::current();
  Fl_Group::current(nullptr);
  Fl_Menu_Button look(0, 0, 0, 0);
  Fl_Group::current(current);
  look.box(MenuFrameBox);
  look.down_box(MenuHighlightBox);
  look.color(FL_WHITE);
  look.selection_color(CaptionColor);
  const Fl_Menu_Item* picked =
      items.data()->pulldown(frameLeft_, frameLeft_ + Px(CaptionHeight - 1), 0, 0, nullptr, &look);
  return picked ? static_cast<int>(reinterpret_cast<intptr_t>(picked->user_data())) : 0;
}

bool TopWindow::OpenSystemMenu() {
  if (!DrawsOwnFrame() || (style_ & WS_SYSMENU) == 0) return false;
  int command = RunSystemMenu();
  if (command == SystemClose && closeHandler) closeHandler(this, closeData);
  if (command == SystemMove) StartMove();
  return true;
}

void TopWindow::StartMove() {
  // The window follows the mouse, as its caption dragged, until a click.
  moving_ = true;
  dragX_ = w() / 2;
  dragY_ = frameLeft_ + Px(CaptionHeight) / 2;
  XWarpPointer(fl_display, None, fl_xid(this), 0, 0, 0, 0, dragX_, dragY_);
}

void TopWindow::SystemBoxPressed() {
  auto opened = std::chrono::steady_clock::now();
  int command = RunSystemMenu();
  if (command == 0) {
    // A second press on the box within the double-click time closes, as on Windows.
    bool again = Fl::event() == FL_PUSH || Fl::event() == FL_RELEASE;
    int rootX = Fl::event_x_root() - x(), rootY = Fl::event_y_root() - y();
    auto elapsed = std::chrono::steady_clock::now() - opened;
    if (again && InSystemBox(rootX, rootY) && elapsed < std::chrono::milliseconds(500))
      command = SystemClose;
  }
  if (command == SystemClose && closeHandler) closeHandler(this, closeData);
  if (command == SystemMove) StartMove();
}

int TopWindow::handle(int event) {
  if (moving_) {
    if (event == FL_MOVE || event == FL_DRAG) {
      position(Fl::event_x_root() - dragX_, Fl::event_y_root() - dragY_);
      return 1;
    }
    if (event == FL_PUSH ||
        (event == FL_KEYBOARD && (Fl::event_key() == FL_Enter || Fl::event_key() == FL_Escape))) {
      moving_ = false;
      return 1;
    }
  }
  switch (event) {
    case FL_PUSH:
      if (InSystemBox(Fl::event_x(), Fl::event_y())) {
        SystemBoxPressed();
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
  // Until the window is first drawn, or closed meanwhile (a close key typed at once):
  // Fl_Window::wait_for_expose would then wait for ever, on the closed window's freed
  // record, at full speed.
  Fl_Widget_Tracker tracker(window);
  while (tracker.exists() && window->shown() && !window->Drawn()) {
    Fl::wait();
    Fl::flush();  // the expose that wait took draws now, not at the start of the next wait
  }
  if (!tracker.exists() || !window->shown()) return;
  window->KeepPlace();
  XSetInputFocus(fl_display, fl_xid(window), RevertToPointerRoot, CurrentTime);
}

namespace {
std::vector<TopWindow*> modalWindows;  // the modal windows running, the innermost last
}  // namespace

TopWindow* InnermostModal() {
  return modalWindows.empty() ? nullptr : modalWindows.back();
}

void RunModal(TopWindow* window) {
  // Without a window manager nobody else moves the keyboard to the new window and back.
  ::Window previous = None;
  int revert;
  XGetInputFocus(fl_display, &previous, &revert);
  window->set_modal();
  modalWindows.push_back(window);
  window->show();
  GiveFocus(window);
  while (window->shown()) Fl::wait();
  modalWindows.pop_back();
  XWindowAttributes attributes;
  if (!WindowManagerRunning() && previous != None && previous != PointerRoot &&
      XGetWindowAttributes(fl_display, previous, &attributes) && attributes.map_state == IsViewable)
    XSetInputFocus(fl_display, previous, RevertToPointerRoot, CurrentTime);
}

}  // namespace win
