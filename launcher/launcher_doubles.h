// Test doubles of the platform services the launcher's commands use: a program start
// that records each command line and the folder it would start in, a message box that
// records what it shows, a list box whose selection a test sets, and an archive check
// that takes every archive for whole but those a test calls broken.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "launcher/main_window.h"
#include "launcher/window_doubles.h"
#include "platform/exec/program_start.h"
#include "platform/lzh/archive_check.h"
#include "platform/win/list_box.h"
#include "platform/win/message_box.h"

namespace launcher {

class RecordingProgramStart : public win::ProgramStart {
 public:
  struct Start {
    std::string commandLine;
    int showState;
    std::string folder;    // the current DOS folder at the start, "A:\WORK"
    bool keepBox = false;  // started by WinExecKeepingBox
  };

  // Records the start, runs atStart and returns result. When wanderTo is set, the start
  // leaves the process in that folder, as if something had moved it while the program
  // started.
  unsigned WinExec(const char* commandLine, int showState) override;
  // As WinExec, the start recorded with keepBox.
  unsigned WinExecKeepingBox(const char* commandLine, int showState) override;
  // Records commandLine in checks and returns checkResult; starts nothing.
  unsigned CheckStart(const char* commandLine) override;

  std::vector<Start> starts;
  unsigned result = win::Started;
  std::vector<std::string> checks;
  unsigned checkResult = win::Started;
  std::string wanderTo;
  std::function<void()> atStart;  // sees the files as the started program would find them
};

class RecordingMessageBoxes : public win::MessageBoxes {
 public:
  struct Box {
    win::Window* owner;
    std::string text;
    std::string caption;
    unsigned style;
  };

  int MessageBox(win::Window* owner, const char* text, const char* caption,
                 unsigned style) override;

  std::vector<Box> boxes;
};

class ScriptedListBox : public win::ListBox {
 public:
  // LB_GETCURSEL gives selection; LB_ADDSTRING appends to entries. Others give LB_ERR.
  long SendMessage(unsigned message, unsigned wParam, long lParam) override;

  long selection = win::LB_ERR;
  std::vector<std::string> entries;
};

class ScriptedArchiveCheck : public lzh::ArchiveCheck {
 public:
  // Records path; 0 when it is in broken (*why "broken"), else 1 with members as the
  // member names.
  int IsWholeArchive(const char* path, std::vector<std::string>* memberNames,
                     std::string* why) override;

  std::vector<std::string> broken;   // DOS paths as Repair gives them
  std::vector<std::string> checked;  // every path asked about, in order
  std::vector<std::string> members;  // what every whole archive holds
};

// Every double of the launcher's tests in one place, and a MainWindow wired to them:
// program start, message boxes, target list, file dialog and dialog boxes. The frame
// window and the archive check are wired on request (UseFrame, UseArchiveCheck), as most
// commands run without a window and Repair's tests use the real check. A test that
// starts real programs points window.programStart at the real start instead.
struct WindowOfDoubles {
  WindowOfDoubles();
  WindowOfDoubles(const WindowOfDoubles&) = delete;
  WindowOfDoubles& operator=(const WindowOfDoubles&) = delete;

  // The recording frame becomes the window and the owner of its boxes.
  void UseFrame();
  // Repair asks the scripted archive check.
  void UseArchiveCheck();

  RecordingProgramStart starter;
  RecordingMessageBoxes boxes;
  ScriptedListBox list;
  ScriptedFileDialogs files;
  RecordingDialogBoxes dialogs;
  ScriptedArchiveCheck archives;
  RecordingFrameWindow frame;
  MainWindow window;
};

// Copies text into a 128-byte text field of the project record.
void SetText(char* field, const char* text);

// Marks the project in launcherState as loaded with the given target names (kind Text)
// and enters its work folder, as a successful Read Project leaves it.
void SetProjectLoaded(const std::vector<std::string>& targetNames);

// A line on standard error as this program writes it: its name, ": ", text, a line feed.
std::string ToldOnStderr(const std::string& text);

}  // namespace launcher
