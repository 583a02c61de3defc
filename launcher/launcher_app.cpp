/*
 * Builds the main window and routes the frame's calls to the command code. InitInstance creates
 * the MainWindow and its Procedure, fills in the platform services, lets ConstructMainWindow
 * create the frame and reset the state, runs beforeShow, and shows the window last. From then on
 * the frame calls Procedure, which dispatches commands and runs the two halves of the close
 * sequence. Once gone_ is set, the procedure ignores further calls and mainWindow gives nullptr.
 */
#include "launcher/launcher_app.h"

#include "launcher/command_table.h"
#include "launcher/launcher_state.h"
#include "launcher/resources/button_pictures.h"
#include "launcher/resources/main_accel_table.h"
#include "launcher/resources/main_menu.h"
#include "launcher/shut_down.h"
#include "launcher/window_settings.h"

namespace launcher {
namespace {

constexpr int MainIcon = 2;

// The menu resource turned into the frame's menu bar.
void LoadMenu(win::FrameWindow& frame, const MenuResource* menu) {
  if (menu == nullptr) return;
  for (int p = 0; p < menu->popupCount; ++p) {
    const PopupResource& popup = menu->popups[p];
    frame.AppendPopup(popup.caption);
    for (int i = 0; i < popup.itemCount; ++i)
      frame.AppendMenuItem(popup.items[i].command, popup.items[i].caption);
  }
}

}  // namespace

void ConstructMainWindow(MainWindow& window, win::WindowProcedure* procedure) {
  // A result of 0 replaces both coordinates, even when just one is out of range: LEFT=601 with
  // TOP=10 gives 100, 100.
  if (ReadWindowSettings() == 0) {
    launcherState.windowTop = DefaultPosition;
    launcherState.windowLeft = DefaultPosition;
  }
  window.accelerators = FindAcceleratorTable("MainAccelTable");
  if (window.frame != nullptr) {
    LoadMenu(*window.frame, FindMenuResource("MainMenu"));
    int left = launcherState.windowLeft, top = launcherState.windowTop;
    // The rectangle holds edges, not sizes: a saved 600, 350 gives right 950 and bottom 610.
    window.frame->Create(MainWindowTitle, MainWindowStyle,
                         {left, top, left + MainWindowWidth, top + MainWindowHeight}, procedure);
    window.frame->SetIcon(resources::FindIcon(MainIcon));
  }
  ResetProject();
  launcherState.windowRect.left = launcherState.windowLeft;
  launcherState.windowRect.top = launcherState.windowTop;
  // ResetProject leaves projectLoaded as it was, so it is cleared here.
  launcherState.projectLoaded = 0;
  EnableProjectMenus(window, 1);
}

// What the frame sends: commands by number, keys through the accelerator table, and the
// two ends of its destruction.
class LauncherApp::Procedure : public win::WindowProcedure {
 public:
  explicit Procedure(LauncherApp& app) : app_(app) {}

  void OnCommand(int id, int notification) override {
    if (app_.gone_) return;
    // Menu items and accelerators arrive with notification 0, and so does a button click, as
    // BN_CLICKED is 0. Other values are notifications of a control.
    if (notification == 0)
      DispatchCommand(*app_.window_, id);
    else
      DispatchNotification(*app_.window_, id, notification);
  }
  int TranslateAccelerator(int virtualKey, unsigned modifiers) override {
    const AcceleratorTable* table = app_.gone_ ? nullptr : app_.window_->accelerators;
    return table ? launcher::TranslateAccelerator(*table, virtualKey, modifiers) : 0;
  }
  void OnDestroy() override {
    if (!app_.gone_) BeginCloseSequence(*app_.window_);
  }
  void OnNcDestroy() override {
    if (app_.gone_) return;
    EndCloseSequence(*app_.window_);
    app_.gone_ = true;
  }

 private:
  LauncherApp& app_;
};

// Defined here, where Procedure is complete, because the unique_ptr member must be able to delete
// it.
LauncherApp::LauncherApp() = default;
LauncherApp::~LauncherApp() = default;

short LauncherApp::InitInstance(const Platform& platform, int showState,
                                const std::function<void(MainWindow&)>& beforeShow) {
  window_ = std::make_unique<MainWindow>();
  procedure_ = std::make_unique<Procedure>(*this);
  frame_ = platform.newFrameWindow ? platform.newFrameWindow() : nullptr;
  window_->programStart = platform.programStart;
  window_->messageBoxes = platform.messageBoxes;
  window_->fileDialogs = platform.fileDialogs;
  window_->dialogBoxes = platform.dialogBoxes;
  window_->frame = frame_.get();
  window_->owner = frame_.get();
  ConstructMainWindow(*window_, procedure_.get());
  if (beforeShow) beforeShow(*window_);
  // The platform may give no frame, and beforeShow may have closed the window; in both cases there
  // is nothing to show.
  if (frame_ && !gone_) {
    frame_->ShowWindow(showState);
    frame_->UpdateWindow();
  }
  return 1;
}

MainWindow* LauncherApp::mainWindow() const {
  return gone_ ? nullptr : window_.get();
}

}  // namespace launcher
