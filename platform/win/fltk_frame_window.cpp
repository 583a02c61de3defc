// The frame window on FLTK: caption, menu bar, child controls, the accelerator hook.
#include <FL/Fl.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/fl_draw.H>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win/dos_text.h"
#include "platform/win/fltk_controls.h"
#include "platform/win/fltk_menus.h"
#include "platform/win/fltk_paint.h"
#include "platform/win/fltk_services.h"
#include "platform/win/fltk_window.h"
#include "platform/win/menu_caption.h"

namespace win {
namespace {

// FLTK packs a colour as red, green, blue and an index byte; with the index byte 0 this is the
// direct colour 0, 0, 128, a dark blue.
constexpr Fl_Color Highlight = 0x00008000;

// The setting is read from the environment on each call, and only the exact text "1" turns it on.
// BuildMenu and Dispatch must agree on it, since it decides who opens a pop-up by its letter.
bool ShowKana() {
  const char* kana = std::getenv("VORLAN_KANA");
  return kana != nullptr && std::strcmp(kana, "1") == 0;
}

// The Windows virtual key of an FLTK key: letters, digits, F1 to F12; 0 for others.
int VirtualKeyOf(int key) {
  if (key >= FL_F + 1 && key <= FL_F + 12) return 0x70 + key - (FL_F + 1);
  // FLTK reports letter keys in lower case, Windows numbers them by the capital: 'f' (0x66)
  // becomes 0x46.
  if (key >= 'a' && key <= 'z') return key - 'a' + 'A';
  if (key >= '0' && key <= '9') return key;
  return 0;
}

// Inside the pop-up FLTK has just opened: a Down key, which highlights its first item
// as Windows does for a pop-up opened from the keyboard.
void HighlightFirstItem(void*) {
  // While a menu runs, FLTK's grab is held by the menu's window; null means that the menu closed
  // before the timeout came.
  Fl_Window* popup = Fl::grab();
  if (!popup) return;
  // FLTK's handlers read the key and modifiers from these globals, so they are replaced for one
  // event and then put back. The state is cleared because Alt may still be held from opening the
  // pop-up.
  int key = Fl::e_keysym, state = Fl::e_state;
  Fl::e_keysym = FL_Down;
  Fl::e_state = 0;
  Fl::handle(FL_KEYBOARD, popup);
  Fl::e_keysym = key;
  Fl::e_state = state;
}

// The menu bar draws flat; its pop-ups get a black frame, as Windows 3.0's. A pop-up
// opened with Alt and its letter shows its first item highlighted. As Fl_Menu_Bar, with
// the pop-ups opened where they stand at the scale.
class MenuBar : public Fl_Menu_Bar {
 public:
  using Fl_Menu_Bar::Fl_Menu_Bar;

  int handle(int event) override {
    if (!menu() || !menu()->text) return 0;
    switch (event) {
      case FL_ENTER:
      case FL_LEAVE:
        return 1;
      case FL_PUSH:
        Open(nullptr, false);
        return 1;
      case FL_SHORTCUT: {
        // The second argument makes Alt a condition, so a bare letter opens nothing. A shortcut
        // that matches no title falls through to test_shortcut, which looks at the items
        // themselves.
        const Fl_Menu_Item* title = visible_r() ? menu()->find_shortcut(nullptr, true) : nullptr;
        if (title && title->submenu()) {
          Open(title, true);
          return 1;
        }
        return test_shortcut() != nullptr;
      }
    }
    return 0;
  }

  // The title shown highlighted with no pop-up open (the bar armed by Alt), -1 for none.
  int armed = -1;

  // Runs the pop-up of title (null: the one under the mouse) until it closes.
  void Open(const Fl_Menu_Item* title, bool fromKeyboard) {
    // The timeout has to be set first: pulldown runs its own event loop and returns only when the
    // menu closes, so the timeout fires inside that loop.
    if (fromKeyboard) Fl::add_timeout(0, HighlightFirstItem);
    picked(menu()->pulldown(MenuBarPulldownX(x()), y(), w(), h(), title, this, nullptr, 1));
    // Drops the timeout if the menu closed before it fired, so that no Down key reaches a later
    // pop-up.
    Fl::remove_timeout(HighlightFirstItem);
  }

 protected:
  void draw() override {
    box(FL_FLAT_BOX);
    Fl_Menu_Bar::draw();
    box(MenuFrameBox);
    if (armed >= 0) DrawArmedTitle(this, armed);
  }
};

class FltkFrameWindow;
FltkFrameWindow* liveFrame = nullptr;  // the frame whose keys the accelerators see

class FltkFrameWindow : public FrameWindow {
 public:
  // After DestroyWindow window_ is null and nothing is left to delete here. Otherwise the window
  // goes without OnDestroy or OnNcDestroy being called.
  ~FltkFrameWindow() override {
    if (liveFrame == this) liveFrame = nullptr;
    if (window_) {
      window_->hide();
      Fl::delete_widget(window_);
    }
  }

  void AppendPopup(const char* caption) override { menuModel_.AppendPopup(caption); }
  void AppendMenuItem(int command, const char* caption) override {
    menuModel_.AppendItem(command, caption);
  }

  int Create(const char* title, unsigned long style, const Rect& outer,
             WindowProcedure* procedure) override;

  void SetIcon(const char* const* xpm) override {
    if (!window_ || !xpm) return;
    Fl_Pixmap picture(xpm);
    Fl_RGB_Image icon(&picture, FL_WHITE);
    // FLTK keeps its own copy of the icon's pixels, so the local picture may go out of scope.
    window_->icon(&icon);
  }

  void SetWindowText(const char* text) override {
    if (!window_) return;
    window_->copy_label(ShownDosText(text).c_str());
    window_->redraw();
  }

  void EnableMenuItem(int command, unsigned flags) override {
    for (size_t i = 0; i < menu_.size(); ++i) {
      // Passes over end marks, titles and command 0. The loop does not stop at a match, so every
      // item with the same command changes together.
      if (menu_[i].text == nullptr || menu_[i].submenu() || command == 0) continue;
      if (reinterpret_cast<intptr_t>(menu_[i].user_data()) != command) continue;
      if (flags & MF_GRAYED)
        menu_[i].deactivate();
      else
        menu_[i].activate();
    }
    if (menuBar_) menuBar_->redraw();
  }

  void ShowWindow(int) override {
    if (!window_) return;
    bool first = !window_->shown();
    window_->show();
    if (first) GiveFocus(window_);
  }
  bool Shown() const { return window_ && window_->shown(); }
  void UpdateWindow() override { Fl::flush(); }

  void DestroyWindow() override {
    if (!window_ || destroyed_) return;
    // Set before OnDestroy, so that a DestroyWindow called from within it returns at once instead
    // of deleting the window twice.
    destroyed_ = true;
    if (procedure_) procedure_->OnDestroy();
    window_->hide();
    Fl::delete_widget(window_);
    window_ = nullptr;
    menuBar_ = nullptr;
    if (liveFrame == this) liveFrame = nullptr;
    // Comes last, with the window pointers already null; no member is touched after it.
    if (procedure_) procedure_->OnNcDestroy();
  }

  Rect GetWindowRect() override { return window_ ? window_->OuterRect() : Rect{}; }
  Rect GetClientScreenRect() override { return window_ ? window_->ClientScreenRect() : Rect{}; }

  std::unique_ptr<Control> CreateStatic(const char* text, unsigned long style, const Rect& rect,
                                        int) override {
    if (!window_) return nullptr;
    return Add(
        new StaticText(X(rect), Y(rect), W(rect), H(rect), ShownDosText(text).c_str(), style));
  }

  std::unique_ptr<Control> CreateBitmapButton(unsigned long, const Rect& rect, int id,
                                              const char* const* up,
                                              const char* const* down) override {
    if (!window_) return nullptr;
    return Add(new PictureButton(X(rect), Y(rect), W(rect), H(rect), id, up, down, Sender()));
  }

  std::unique_ptr<ListBox> CreateListBox(unsigned long style, const Rect& rect, int id) override {
    if (!window_) return nullptr;
    auto* list = new ListBoxWidget(X(rect), Y(rect), W(rect), H(rect), id, style, Sender());
    list->FocusOnceClicked();
    window_->add(list);
    list->redraw();
    return std::make_unique<ListBoxControl>(list);
  }

  // Keys go through the accelerator table before any widget sees them.
  static int Dispatch(int event, Fl_Window* window);

 private:
  // These four turn a rectangle in design pixels of the client area into FLTK's window
  // coordinates. Right and bottom are exclusive: left 10 and right 110 make 100 design pixels.
  int X(const Rect& r) const { return window_->ClientX() + Px(r.left); }
  int Y(const Rect& r) const { return window_->ClientY() + Px(r.top); }
  static int W(const Rect& r) { return Px(r.right - r.left); }
  static int H(const Rect& r) { return Px(r.bottom - r.top); }

  std::unique_ptr<Control> Add(Fl_Widget* widget) {
    window_->add(widget);
    widget->redraw();
    return std::make_unique<WidgetControl>(widget);
  }

  // The procedure is looked up when a command is sent, not when the widget is made. The sender
  // holds a plain pointer to this frame.
  CommandSender Sender() {
    return [this](int id, int notification) {
      if (procedure_) procedure_->OnCommand(id, notification);
    };
  }

  void BuildMenu();

  // With the katakana shown FLTK knows no Latin mnemonic: Alt+letter opens the pop-up.
  bool OpenPopupOfLetter(int key);

  // The keys of the menu bar as Windows has them: Alt pressed and released alone arms
  // the bar with its first title highlighted, Alt+Space opens the system menu. Returns
  // whether the event was taken.
  bool MenuKey(int event);
  bool ArmedKey(int key);
  void Arm(int title);

  struct Title {
    char mnemonic;
    size_t item;  // its index in menu_
  };
  Menu menuModel_;
  std::vector<Title> titles_;
  std::vector<std::string> labels_;  // the texts menu_ points to
  std::vector<Fl_Menu_Item> menu_;
  TopWindow* window_ = nullptr;
  MenuBar* menuBar_ = nullptr;
  WindowProcedure* procedure_ = nullptr;
  bool destroyed_ = false;
  bool altAlone_ = false;  // Alt is down, and no other key or click came since
};

void FltkFrameWindow::BuildMenu() {
  bool kana = ShowKana();
  labels_.clear();
  titles_.clear();
  // One end mark for the whole menu, and for each pop-up its title, its items and its end mark:
  // pop-ups of 3 and 2 items give 1 + 5 + 4 = 10. Separators are counted but take no entry, so
  // this is an upper bound.
  size_t count = 1;
  for (const Menu::Popup& popup : menuModel_.popups) count += popup.items.size() + 2;
  // Needed for correctness, not speed: the items point into these strings, and a reallocation
  // would move short texts and leave the pointers dangling.
  labels_.reserve(count);
  menu_.assign(count, Fl_Menu_Item{});
  size_t at = 0;
  for (const Menu::Popup& popup : menuModel_.popups) {
    MenuCaption caption = ReadMenuCaption(popup.caption.c_str(), kana);
    labels_.push_back(caption.text);
    titles_.push_back({caption.mnemonic, at});
    Fl_Menu_Item& title = menu_[at++];
    title.text = labels_.back().c_str();
    title.flags = FL_SUBMENU;
    title.labeltype_ = MenuTitleLabel;
    Fl_Menu_Item* last = nullptr;
    for (const Menu::Item& item : popup.items) {
      if (item.command == 0) {  // a separator: a line under the item before it
        // A separator before the first item is dropped, and two in a row give one line.
        if (last) SetMenuItemLook(last, true);
        continue;
      }
      MenuCaption label = ReadMenuCaption(item.caption.c_str(), kana);
      // The key is shown beside the item; it goes through the accelerator table.
      if (label.functionKey) label.text += "\tF" + std::to_string(label.functionKey);
      labels_.push_back(label.text);
      last = &menu_[at++];
      last->text = labels_.back().c_str();
      SetMenuItemLook(last, false);
      // The command travels as the pointer's value, not as an address; EnableMenuItem and the menu
      // callback convert it back.
      last->user_data_ = reinterpret_cast<void*>(static_cast<intptr_t>(item.command));
    }
    // The entry stepped over is still zeroed, and its null text is what ends the pop-up. FitPopup
    // walks up to it, so it runs only after the items are in.
    ++at;  // the end of the pop-up
    FitPopup(&menu_[titles_.back().item + 1], menu_[titles_.back().item].text);
  }
  // Keeps one zeroed entry as the end of the menu. One pop-up of two items and a separator fills 0
  // to 2, ends at 3, and leaves 5 entries.
  menu_.resize(at + 1);
}

int FltkFrameWindow::Create(const char* title, unsigned long style, const Rect& outer,
                            WindowProcedure* procedure) {
  // A frame has one window at a time: a second call changes nothing and returns 0, where success
  // returns 1.
  if (window_) return 0;
  procedure_ = procedure;
  // The outer rectangle's place is in screen pixels, its size in the design's.
  int frameTop = BorderSize + CaptionHeight - BorderSize;
  int clientWidth = outer.right - outer.left - 2 * BorderSize;
  int clientHeight = outer.bottom - outer.top - frameTop - BorderSize - MenuBarHeight;
  window_ = new TopWindow(clientWidth, clientHeight, style, MenuBarHeight);
  window_->copy_label(title);
  window_->PlaceOuter(outer.left, outer.top);
  window_->closeHandler = [](TopWindow*, void* data) {
    static_cast<FltkFrameWindow*>(data)->DestroyWindow();
  };
  window_->closeData = this;
  // Must come before the bar is given menu_.data(), since building may move the array.
  BuildMenu();
  menuBar_ =
      new MenuBar(window_->ClientX(), window_->MenuY(), Px(clientWidth), Px(MenuBarHeight - 1));
  menuBar_->color(FL_WHITE);
  menuBar_->selection_color(Highlight);
  menuBar_->box(MenuFrameBox);
  menuBar_->down_box(MenuHighlightBox);
  menuBar_->menu(menu_.data());
  menuBar_->callback(
      [](Fl_Widget* widget, void* data) {
        auto* frame = static_cast<FltkFrameWindow*>(data);
        const Fl_Menu_Item* item = static_cast<Fl_Menu_Bar*>(widget)->mvalue();
        if (!item || !frame->procedure_) return;
        int command = static_cast<int>(reinterpret_cast<intptr_t>(item->user_data()));
        if (command != 0) frame->procedure_->OnCommand(command, 0);
      },
      this);
  window_->add(menuBar_);
  liveFrame = this;
  // The hook is global to FLTK: events of the other windows pass through Dispatch too, which is
  // why it compares the window.
  Fl::event_dispatch(Dispatch);
  return 1;
}

int FltkFrameWindow::Dispatch(int event, Fl_Window* window) {
  FltkFrameWindow* frame = liveFrame;
  if (frame && frame->window_ && window == frame->window_ && !InnermostModal() &&
      frame->MenuKey(event))
    return 1;
  if (event == FL_KEYBOARD && frame && frame->window_ && frame->procedure_ && !Fl::modal() &&
      window == frame->window_) {
    unsigned modifiers = 0;
    if (Fl::event_state() & FL_SHIFT) modifiers |= FSHIFT;
    if (Fl::event_state() & FL_CTRL) modifiers |= FCONTROL;
    if (Fl::event_state() & FL_ALT) modifiers |= FALT;
    int key = VirtualKeyOf(Fl::event_key());
    int command = key ? frame->procedure_->TranslateAccelerator(key, modifiers) : 0;
    if (command != 0) {
      frame->procedure_->OnCommand(command, 0);
      return 1;
    }
    if (modifiers == FALT && ShowKana() && frame->OpenPopupOfLetter(key)) return 1;
  }
  return Fl::handle_(event, window);
}

bool FltkFrameWindow::MenuKey(int event) {
  int key = Fl::event_key();
  bool alt = key == FL_Alt_L || key == FL_Alt_R;
  switch (event) {
    case FL_KEYDOWN:
      if (alt) {
        altAlone_ = true;
        return menuBar_->armed >= 0;
      }
      altAlone_ = false;
      if (menuBar_->armed >= 0) return ArmedKey(key);
      return key == ' ' && (Fl::event_state() & FL_ALT) && window_->OpenSystemMenu();
    case FL_KEYUP:
      if (!alt || !altAlone_) return false;
      altAlone_ = false;
      Arm(menuBar_->armed >= 0 ? -1 : 0);  // Alt again leaves the bar
      return true;
    case FL_PUSH:
    case FL_UNFOCUS:
      altAlone_ = false;
      Arm(-1);
      return false;
  }
  return false;
}

// Enter or Down opens the armed title's pop-up, Left and Right move to the next title,
// a title's letter opens its pop-up, Esc and any other key leave the bar.
bool FltkFrameWindow::ArmedKey(int key) {
  int title = menuBar_->armed, count = static_cast<int>(titles_.size());
  switch (key) {
    case FL_Left:
    case FL_Right:
      Arm((title + (key == FL_Right ? 1 : count - 1)) % count);
      return true;
    case FL_Enter:
    case FL_KP_Enter:
    case FL_Down:
    case FL_Up:
      Arm(-1);
      menuBar_->Open(&menu_[titles_[title].item], true);
      return true;
  }
  Arm(-1);
  if (key != FL_Escape) OpenPopupOfLetter(VirtualKeyOf(key));
  return true;
}

void FltkFrameWindow::Arm(int title) {
  if (menuBar_->armed == title) return;
  menuBar_->armed = titles_.empty() ? -1 : title;
  menuBar_->redraw();
}

bool FltkFrameWindow::OpenPopupOfLetter(int key) {
  for (const Title& title : titles_) {
    // Setting bit 0x20 makes a capital lower case and leaves digits as they are: 'F' becomes 'f',
    // whose key is 0x46. A title without a mnemonic yields 0, which the test for key 0 keeps from
    // matching unmapped keys.
    if (key == 0 || VirtualKeyOf(title.mnemonic | 0x20) != key) continue;
    menuBar_->Open(&menu_[title.item], true);
    return true;
  }
  return false;
}

}  // namespace

void ShowOwner(Window* owner) {
  FltkFrameWindow* frame = liveFrame;
  if (frame == nullptr || owner != static_cast<Window*>(frame) || frame->Shown()) return;
  frame->ShowWindow(SW_SHOWNORMAL);
  Fl::flush();
}

// The frame has no window until Create is called on it.
std::unique_ptr<FrameWindow> NewFrameWindow() {
  return std::make_unique<FltkFrameWindow>();
}

}  // namespace win
