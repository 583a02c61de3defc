// The frame window: a top-level window with a caption, a menu bar and child controls,
// which sends every command to its window procedure.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/win/list_box.h"
#include "platform/win/window.h"

namespace win {

// Window styles.
constexpr unsigned long WS_CHILD = 0x40000000;
constexpr unsigned long WS_VISIBLE = 0x10000000;
constexpr unsigned long WS_CAPTION = 0x00C00000;
constexpr unsigned long WS_BORDER = 0x00800000;
constexpr unsigned long WS_VSCROLL = 0x00200000;
constexpr unsigned long WS_SYSMENU = 0x00080000;
constexpr unsigned long WS_GROUP = 0x00020000;
constexpr unsigned long WS_MINIMIZEBOX = 0x00020000;
constexpr unsigned long WS_TABSTOP = 0x00010000;
constexpr unsigned long SS_CENTER = 0x00000001;
constexpr unsigned long SS_LEFTNOWORDWRAP = 0x0000000C;
constexpr unsigned long BS_DEFPUSHBUTTON = 0x00000001;
constexpr unsigned long BS_OWNERDRAW = 0x0000000B;
constexpr unsigned long LBS_NOTIFY = 0x00000001;

// Menu item states for EnableMenuItem.
constexpr unsigned MF_BYCOMMAND = 0x0000;
constexpr unsigned MF_ENABLED = 0x0000;
constexpr unsigned MF_GRAYED = 0x0001;

constexpr int SW_SHOWNORMAL = 1;

// Modifier bits of an accelerator key.
constexpr unsigned FSHIFT = 0x04;
constexpr unsigned FCONTROL = 0x08;
constexpr unsigned FALT = 0x10;

// What a frame window sends to the code that owns it.
class WindowProcedure {
 public:
  virtual ~WindowProcedure() = default;
  // WM_COMMAND: id of a menu item, accelerator or clicked button with notification 0,
  // or a control's id with its notification code (LBN_DBLCLK from a list box).
  virtual void OnCommand(int id, int notification) = 0;
  // A key, as a virtual key code with FSHIFT, FCONTROL and FALT, before any key handling
  // of the window: the command the accelerator table gives it, or 0 to handle it as usual.
  virtual int TranslateAccelerator(int virtualKey, unsigned modifiers) = 0;
  // WM_DESTROY: the window is being destroyed and still exists.
  virtual void OnDestroy() = 0;
  // The window is gone. The owner may delete its objects now; the message loop ends.
  virtual void OnNcDestroy() = 0;
};

// The menu bar as AppendPopup and AppendMenuItem build it: pop-ups in order, each with its
// items; an item before any pop-up has nowhere to go and is dropped.
struct Menu {
  struct Item {
    int command;          // 0 for a separator
    std::string caption;  // the menu's exact bytes, "" for a separator
  };
  struct Popup {
    std::string caption;
    std::vector<Item> items;
  };
  std::vector<Popup> popups;

  void AppendPopup(const char* caption) { popups.push_back({caption, {}}); }
  void AppendItem(int command, const char* caption) {
    if (!popups.empty()) popups.back().items.push_back({command, caption ? caption : ""});
  }
};

class FrameWindow : public Window {
 public:
  // The menu bar, built before Create: a pop-up, then its items (command 0 and a null
  // caption make a separator). Captions are the menu's exact bytes.
  virtual void AppendPopup(const char* caption) = 0;
  virtual void AppendMenuItem(int command, const char* caption) = 0;
  // Creates the top-level window with the outer rectangle outer (screen pixels). Returns
  // 1, or 0 when it could not be created.
  virtual int Create(const char* title, unsigned long style, const Rect& outer,
                     WindowProcedure* procedure) = 0;
  // The icon (XPM data) shown by the window manager and when the window is minimized.
  virtual void SetIcon(const char* const* xpm) = 0;
  virtual void SetWindowText(const char* text) = 0;
  // Grays (MF_GRAYED) or enables (MF_ENABLED) the menu item of command.
  virtual void EnableMenuItem(int command, unsigned flags) = 0;
  virtual void ShowWindow(int showState) = 0;
  // Paints the window at once.
  virtual void UpdateWindow() = 0;
  // Destroys the window and its children: OnDestroy first, OnNcDestroy when it is gone.
  // A second call does nothing.
  virtual void DestroyWindow() = 0;

  // Child controls at rect in client coordinates.
  // A static text showing a copy of text.
  virtual std::unique_ptr<Control> CreateStatic(const char* text, unsigned long style,
                                                const Rect& rect, int id) = 0;
  // An owner-drawn push button showing up (XPM data), down while held, copied 1:1 from
  // its top-left corner; a click sends id as a command. A null picture draws nothing.
  virtual std::unique_ptr<Control> CreateBitmapButton(unsigned long style, const Rect& rect, int id,
                                                      const char* const* up,
                                                      const char* const* down) = 0;
  // A list box that keeps its entries in the order added and sends LBN_DBLCLK with id on
  // a double-click, never on a single click.
  virtual std::unique_ptr<ListBox> CreateListBox(unsigned long style, const Rect& rect, int id) = 0;
};

}  // namespace win
