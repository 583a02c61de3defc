// Message boxes, dialogs from templates, the display and the message loop, on FLTK.
#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win/dos_text.h"
#include "platform/win/fltk_controls.h"
#include "platform/win/fltk_paint.h"
#include "platform/win/fltk_services.h"
#include "platform/win/fltk_window.h"
#include "platform/win/fltk_x11.h"

namespace win {
namespace {

// Builds modal windows on the heap, runs them until they are hidden and returns the number they
// ended with; it also opens the X display and runs FLTK's loop. A box is sized in design pixels,
// filled with widgets in scaled pixels, placed over its owner's client area and handed to
// RunDialog. Buttons, Enter and the close handler report through an Ending on the stack of the
// function that made the box, so that function must not return before RunDialog does.
constexpr unsigned long DialogStyle = WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

// A modal window that ends with a result.
struct Ending {
  TopWindow* window;
  // Keeps its starting value when the window is hidden without EndWith, as HandleEndRequest hides
  // an open modal window: IDOK for a message box, IDCANCEL for a dialog box.
  int result;
};

// Stores the result before hiding the window, because hiding it ends the modal run, after which
// RunDialog reads the result.
void EndWith(Ending* ending, int result) {
  ending->result = result;
  ending->window->hide();
}

// Places a dialog with its client area at (clientLeft, clientTop) on the screen. Sizes
// and places inside a window are in design pixels, places on the screen in its own.
void PlaceClient(TopWindow* window, int clientLeft, int clientTop) {
  // With a frame 4 pixels wide at the left, a client area wanted at 100 puts the window itself at
  // 96.
  PlaceOnScreen(window, clientLeft - window->FrameLeft(), clientTop - window->FrameTop());
}

// The rectangle is in design pixels, counted from the client area's corner. The id travels in the
// button's user_data and the Ending in the window's, so a captureless callback finds both.
PushButton* AddButton(TopWindow* window, Ending* ending, int x, int y, int w, int h,
                      const char* text, int id, bool isDefault) {
  auto* button = new PushButton(window->ClientX() + Px(x), window->ClientY() + Px(y), Px(w), Px(h),
                                text, isDefault);
  button->user_data(reinterpret_cast<void*>(static_cast<intptr_t>(id)));
  button->callback([](Fl_Widget* widget, void* data) {
    // The parent is the dialog window, so the button must be a direct child of it, not sit in a
    // nested group.
    Ending* ending = static_cast<Ending*>(widget->parent()->user_data());
    EndWith(ending, static_cast<int>(reinterpret_cast<intptr_t>(data)));
  });
  window->add(button);
  window->user_data(ending);
  return button;
}

// Enter ends the dialog with its default button, Esc and Close with IDCANCEL.
class DialogWindow : public TopWindow {
 public:
  using TopWindow::TopWindow;
  int defaultId = IDOK;
  Ending* ending = nullptr;

  // FLTK offers a key as FL_SHORTCUT after the widgets have declined it as a key press, so a
  // control that uses Enter itself keeps it.
  int handle(int event) override {
    if (event == FL_SHORTCUT && (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter)) {
      EndWith(ending, defaultId);
      return 1;
    }
    return TopWindow::handle(event);
  }
};

int RunDialog(DialogWindow* window, Ending* ending) {
  window->ending = ending;
  window->closeHandler = [](TopWindow* w, void*) {
    EndWith(static_cast<DialogWindow*>(w)->ending, IDCANCEL);
  };
  RunModal(window);
  int result = ending->result;
  // FLTK puts the deletion off until its event loop next runs, so a callback of the window that is
  // still returning does not lose its widget.
  Fl::delete_widget(window);
  return result;
}

// The lines of a text, cut at line feeds.
std::vector<std::string> Lines(const char* text) {
  // Starts with one empty line, so an empty text gives one line, "a\nb" gives two, and a line feed
  // at the end adds an empty last line.
  std::vector<std::string> lines(1);
  for (const char* c = text; *c; ++c) {
    if (*c == '\n')
      lines.emplace_back();
    else
      lines.back() += *c;
  }
  return lines;
}

// A static text of several lines: each line drawn as StaticText draws one.
class TextLines : public Fl_Widget {
 public:
  TextLines(int x, int y, int w, int h, const char* text)
      : Fl_Widget(x, y, w, h), lines_(Lines(text)) {}

 protected:
  void draw() override {
    Painter p(x(), y());
    fl_color(FL_BLACK);
    // w() and h() are in screen pixels, and Painter works in design pixels, hence the division by
    // the scale.
    p.PushClip(0, 0, w() / Scale(), h() / Scale());
    for (size_t i = 0; i < lines_.size(); ++i)
      p.Text(lines_[i], 0, static_cast<int>(i) * FontHeight);
    p.PopClip();
  }

 private:
  std::vector<std::string> lines_;
};

class FltkMessageBoxes : public MessageBoxes {
 public:
  int MessageBox(Window* owner, const char* dosText, const char* caption, unsigned) override {
    constexpr int Margin = 16, ButtonWidth = 64, ButtonHeight = 28;
    // The launcher's messages are DOS texts: Information shows the project's name and
    // comment, an error a target's name.
    std::string shown = ShownDosText(dosText);
    const char* text = shown.c_str();
    ShowOwner(owner);
    InitPainting();
    std::vector<std::string> lines = Lines(text);
    int textWidth = 0, textHeight = FontHeight * static_cast<int>(lines.size());
    for (const std::string& line : lines) textWidth = std::max(textWidth, TextWidth(line));
    int titleWidth = TextWidth(caption) + 2 * CaptionButtonSize;
    int width = std::max({textWidth + 2 * Margin, ButtonWidth + 2 * Margin, titleWidth});
    int height = Margin + textHeight + Margin + ButtonHeight + Margin / 2;
    auto* window = new DialogWindow(width, height, DialogStyle, 0);
    window->copy_label(caption);
    Ending ending{window, IDOK};
    window->add(new TextLines(window->ClientX() + Px(Margin), window->ClientY() + Px(Margin),
                              Px(textWidth + 2), Px(textHeight), text));
    AddButton(window, &ending, (width - ButtonWidth) / 2, Margin + textHeight + Margin, ButtonWidth,
              ButtonHeight, "OK", IDOK, true);
    Rect area = OwnerClientRect(owner);
    PlaceClient(window, (area.left + area.right - Px(width)) / 2,
                (area.top + area.bottom - Px(height)) / 2);
    return RunDialog(window, &ending);
  }
};

class FltkDialogBoxes : public DialogBoxes {
 public:
  int DialogBox(Window* owner, const DialogTemplate& dialog) override {
    ShowOwner(owner);
    auto* window = new DialogWindow(DialogUnitsToPixelsX(dialog.width),
                                    DialogUnitsToPixelsY(dialog.height), dialog.style, 0);
    window->copy_label(dialog.caption);
    Ending ending{window, IDCANCEL};
    for (int i = 0; i < dialog.itemCount; ++i) {
      const DialogItemTemplate& item = dialog.items[i];
      int x = DialogUnitsToPixelsX(item.x), y = DialogUnitsToPixelsY(item.y);
      int w = DialogUnitsToPixelsX(item.width), h = DialogUnitsToPixelsY(item.height);
      if (item.kind == DialogItemKind::Button) {
        bool isDefault = (item.style & 0x0F) == BS_DEFPUSHBUTTON;
        AddButton(window, &ending, x, y, w, h, item.text, item.id, isDefault);
        if (isDefault) window->defaultId = item.id;
      } else {
        window->add(new StaticText(window->ClientX() + Px(x), window->ClientY() + Px(y), Px(w),
                                   Px(h), item.text, item.style));
      }
    }
    // The template's position is counted from the owner's client area.
    Rect area = OwnerClientRect(owner);
    PlaceClient(window, area.left + Px(DialogUnitsToPixelsX(dialog.x)),
                area.top + Px(DialogUnitsToPixelsY(dialog.y)));
    return RunDialog(window, &ending);
  }
};

}  // namespace

bool OpenDisplay(std::string* err) {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || name[0] == '\0') {
    *err = "no display: DISPLAY is not set";
    return false;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    *err = std::string("cannot open display ") + name;
    return false;
  }
  fl_open_display(display);
  Fl_Window::default_xclass("vorlan");  // WM_CLASS "vorlan", "Vorlan", as the desktop entry says
  return true;
}

std::unique_ptr<MessageBoxes> NewMessageBoxes() {
  return std::make_unique<FltkMessageBoxes>();
}

std::unique_ptr<DialogBoxes> NewDialogBoxes() {
  return std::make_unique<FltkDialogBoxes>();
}

int RunMessageLoop() {
  // Returns once no FLTK window is shown any more.
  Fl::run();
  return 0;
}

}  // namespace win
