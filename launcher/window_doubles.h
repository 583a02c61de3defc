// Test doubles of the window system: a frame window that records what is made of it
// (menu, title, menu states, controls and the order they go), a file dialog that gives
// scripted answers, and dialog boxes that record what they show.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/dialog_box.h"
#include "platform/win/file_dialog.h"
#include "platform/win/frame_window.h"

namespace launcher {

class RecordingFrameWindow : public win::FrameWindow {
 public:
  enum class Kind { Static, BitmapButton, ListBox };
  struct ControlRecord {
    Kind kind;
    std::string text;
    unsigned long style;
    win::Rect rect;
    int id;
    const char* const* up;
    const char* const* down;
    bool alive = true;
    std::vector<std::string> entries;  // a list box's entries
    long selection = -1;               // a list box's selection
  };
  void AppendPopup(const char* caption) override;
  void AppendMenuItem(int command, const char* caption) override;
  int Create(const char* title, unsigned long style, const win::Rect& outer,
             win::WindowProcedure* procedure) override;
  void SetIcon(const char* const* xpm) override { icon = xpm; }
  void SetWindowText(const char* text) override { this->title = text; }
  void EnableMenuItem(int command, unsigned flags) override;
  void ShowWindow(int showState) override { shownWith = showState; }
  void UpdateWindow() override { ++updates; }
  void DestroyWindow() override;
  win::Rect GetWindowRect() override { return rect; }
  win::Rect GetClientScreenRect() override { return rect; }
  std::unique_ptr<win::Control> CreateStatic(const char* text, unsigned long style,
                                             const win::Rect& rect, int id) override;
  std::unique_ptr<win::Control> CreateBitmapButton(unsigned long style, const win::Rect& rect,
                                                   int id, const char* const* up,
                                                   const char* const* down) override;
  std::unique_ptr<win::ListBox> CreateListBox(unsigned long style, const win::Rect& rect,
                                              int id) override;

  // 1 when the menu item of command is grayed.
  bool Grayed(int command) const;
  // The controls alive now, in the order they were made.
  std::vector<const ControlRecord*> LiveControls() const;

  win::Menu menu;
  int created = 0;
  std::string title;
  unsigned long style = 0;
  win::Rect rect = {};  // the outer rectangle: as created, or where a test moved it
  win::WindowProcedure* procedure = nullptr;
  const char* const* icon = nullptr;
  std::map<int, unsigned> menuStates;  // MF_GRAYED or MF_ENABLED by command
  std::vector<int> menuChanges;        // the commands set, in order
  int shownWith = -1, updates = 0, destroyed = 0;
  std::vector<std::unique_ptr<ControlRecord>> controls;  // every control ever made
  std::vector<int> deletedIds;  // ids of deleted controls, in order; statics as 0xFFFF
};

class ScriptedFileDialogs : public win::FileDialogs {
 public:
  struct Answer {
    int ok;
    std::string path, title;
  };
  // Gives the next answer (Cancel when none is left) and records the request.
  int GetOpenFileName(win::OpenFileName* request) override;

  std::vector<Answer> answers;
  std::vector<win::OpenFileName> requests;
  std::vector<std::string> initialNames;
};

class RecordingDialogBoxes : public win::DialogBoxes {
 public:
  int DialogBox(win::Window* owner, const win::DialogTemplate& dialog) override;

  struct Shown {
    win::Window* owner;
    const win::DialogTemplate* dialog;
  };
  std::vector<Shown> shown;
};

// While it lives: XDG_CONFIG_HOME is a fresh temporary folder, so VORLAN.INI is the
// test's own.
class TempConfigHome {
 public:
  TempConfigHome();
  ~TempConfigHome();
  TempConfigHome(const TempConfigHome&) = delete;
  TempConfigHome& operator=(const TempConfigHome&) = delete;

  // The bytes of VORLAN.INI; "" when missing.
  std::string Ini() const;
  void WriteIni(const std::string& bytes) const;
  void RemoveIni() const;

 private:
  std::string base_, saved_;
  bool had_ = false;
};

}  // namespace launcher
