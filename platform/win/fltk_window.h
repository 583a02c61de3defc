// Inside the FLTK back end: top-level windows drawn with Windows 3.0's VGA metrics.
// Where a window manager runs, it draws caption and border, and the X window is the
// rest; without one, the X window is the whole outer rectangle and draws them itself.
#pragma once

#include <FL/Fl_Double_Window.H>

#include "platform/win/window.h"

namespace win {

// Windows 3.0's metrics on a VGA screen, in design pixels (fltk_paint.h multiplies them
// by the scale).
constexpr int BorderSize = 1;          // SM_CXBORDER, SM_CYBORDER: the thin frame of WS_BORDER
constexpr int DialogFrameSize = 4;     // SM_CXDLGFRAME: the frame of DS_MODALFRAME
constexpr int CaptionHeight = 20;      // SM_CYCAPTION: caption with the line below it
constexpr int MenuBarHeight = 18;      // SM_CYMENU: menu bar with the line below it
constexpr int CaptionButtonSize = 18;  // SM_CXSIZE: system menu box, minimize box

// 1 when a window manager runs on the display (it owns the root's substructure).
bool WindowManagerRunning();

// A top-level window: a frame window, a dialog or a message box.
class TopWindow : public Fl_Double_Window {
 public:
  // clientWidth x clientHeight below a menu bar of menuHeight (0 for none), in design
  // pixels; the window's own geometry (x(), ClientX() ...) is in screen pixels.
  TopWindow(int clientWidth, int clientHeight, unsigned long style, int menuHeight);
  ~TopWindow() override;

  // Where the client area starts inside the X window.
  int ClientX() const { return left_; }
  int ClientY() const { return top_ + menuHeight_; }
  int MenuY() const { return top_; }
  // The size of the frame that Windows draws around the X window's content when a
  // window manager draws it instead: left and top insets, and the outer size.
  int FrameLeft() const { return frameLeft_; }
  int FrameTop() const { return frameTop_; }
  int OuterWidth() const { return outerWidth_; }
  int OuterHeight() const { return outerHeight_; }
  bool DrawsOwnFrame() const { return left_ > 0; }
  // Whether the window has been drawn (flushed to the screen) since it was last shown.
  bool Drawn() const { return drawn_; }

  // Places the window so that its outer rectangle starts at (left, top).
  void PlaceOuter(int left, int top);
  // With a window manager, after PlaceOuter: moves the window until the manager's frame
  // stands at the place. Returns whether to check again.
  bool CheckPlace();
  // Without a window manager: moves the X window to where the window was placed.
  void KeepPlace();
  // The outer rectangle on the screen: the window manager's frame when there is one.
  Rect OuterRect();
  Rect ClientScreenRect();

  // What Close in the system menu (Alt+F4, the window manager's close button) does.
  void (*closeHandler)(TopWindow* window, void* data) = nullptr;
  void* closeData = nullptr;

  // Alt+Space: the system menu opened from the keyboard, where the window draws its own
  // caption. Returns false where a window manager draws it (and has the key).
  bool OpenSystemMenu();

  int handle(int event) override;
  void show() override;
  void flush() override;

 protected:
  void draw() override;

 private:
  enum SystemCommand {
    SystemRestore = 1,
    SystemMove,
    SystemSize,
    SystemMinimize,
    SystemMaximize,
    SystemClose,
    SystemSwitchTo
  };
  void DrawCaption();
  void SetMotifHints();
  bool HasMinimizeBox() const;
  int RunSystemMenu();
  void SystemBoxPressed();
  void StartMove();
  bool InCaption(int x, int y) const;
  bool InSystemBox(int x, int y) const;

  unsigned long style_;
  int menuHeight_;
  int left_ = 0, top_ = 0;            // the inset of the menu bar and client area
  int frameLeft_ = 0, frameTop_ = 0;  // the inset of Windows' frame, drawn or not
  int outerWidth_, outerHeight_;
  int dragX_ = 0, dragY_ = 0;
  bool dragging_ = false, moving_ = false;
  bool wantedPlace_ = false;
  bool drawn_ = false;
  int placeChecks_ = 0, stableChecks_ = 0;
  int wantedLeft_ = 0, wantedTop_ = 0;
};

// Places a dialog's outer rectangle at (left, top), moved as little as needed to be
// whole on the screen.
void PlaceOnScreen(TopWindow* window, int left, int top);

// The owner's client area on the screen, or the screen's middle for none.
Rect OwnerClientRect(Window* owner);

// Shows the owner, when it is the frame window and not shown yet, as its ShowWindow
// does: a box of the start-up then stands over the window it belongs to.
void ShowOwner(Window* owner);

// Without a window manager, gives the keyboard to a window once it is shown, as a
// manager would.
void GiveFocus(TopWindow* window);

// Runs window modally until it is hidden, with the keyboard.
void RunModal(TopWindow* window);

// The modal window whose RunModal runs innermost, or null when none runs.
TopWindow* InnermostModal();

}  // namespace win
