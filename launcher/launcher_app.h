// The launcher as an application: start-up constructs and shows the main window, and
// the window's procedure turns what the frame sends into commands and the close sequence.
#pragma once

#include <functional>
#include <memory>

#include "launcher/main_window.h"
#include "platform/win/frame_window.h"

namespace launcher {

// What the launcher runs on: the real window system, or test doubles.
struct Platform {
  win::ProgramStart* programStart;
  win::MessageBoxes* messageBoxes;
  win::FileDialogs* fileDialogs;
  win::DialogBoxes* dialogBoxes;
  std::unique_ptr<win::FrameWindow> (*newFrameWindow)();
};

constexpr const char* MainWindowTitle = "Microsoft C/C++ Kilnmark";
constexpr unsigned long MainWindowStyle = win::WS_CAPTION | win::WS_SYSMENU | win::WS_MINIMIZEBOX;
constexpr int MainWindowWidth = 350;
constexpr int MainWindowHeight = 260;

// Construction of the main window: reads the position (100, 100 when out of range),
// loads "MainAccelTable", creates the window with "MainMenu", resets the project,
// records the position in windowRect, clears projectLoaded, grays the project menus.
void ConstructMainWindow(MainWindow& window, win::WindowProcedure* procedure);

class LauncherApp {
 public:
  LauncherApp();
  ~LauncherApp();

  // Constructs the main window on platform, calls beforeShow (when given) with it, such
  // as loading the project named on the command line, and only then shows it in
  // showState, so that the first picture on the screen is the finished window. Returns 1.
  short InitInstance(const Platform& platform, int showState,
                     const std::function<void(MainWindow&)>& beforeShow = nullptr);

  // The main window; nullptr before InitInstance and once the window is gone.
  MainWindow* mainWindow() const;

 private:
  class Procedure;
  std::unique_ptr<win::FrameWindow> frame_;
  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<Procedure> procedure_;
  bool gone_ = false;
};

}  // namespace launcher
