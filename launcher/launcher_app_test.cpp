/*
 * Runs LauncherApp on a recording frame and temporary drives, from start-up to close. Start hands
 * the app a Platform of doubles; the tests then act as the window system by calling the frame's
 * procedure or DestroyWindow, and read the results from the frame, launcherState, the ini file and
 * the drive. The frame's rect is set by hand to stand for a moved window.
 */
#include "launcher/launcher_app.h"

#include <gtest/gtest.h>

#include <string>

#include "launcher/command_numbers.h"
#include "launcher/launcher_doubles.h"
#include "launcher/launcher_state.h"
#include "launcher/read_project.h"
#include "launcher/resources/button_pictures.h"
#include "launcher/resources/main_menu.h"
#include "launcher/window_doubles.h"
#include "platform/dos/temp_drives.h"

namespace launcher {
namespace {

using project::GeneralField;

// Platform takes a plain function pointer, which can carry no state, so the newest frame is handed
// out through this global. The app owns the frame, and the pointer is valid only while that app
// keeps it.
RecordingFrameWindow* lastFrame = nullptr;

std::unique_ptr<win::FrameWindow> NewRecordingFrame() {
  auto frame = std::make_unique<RecordingFrameWindow>();
  lastFrame = frame.get();
  return frame;
}

class LauncherAppTest : public ::testing::Test, protected WindowOfDoubles {
 protected:
  void SetUp() override {
    drives_.MakeFolder("A:\\WORK");
    drives_.WriteFile("A:\\SAMPLE.PRO", "-NSAMPLE\n-WA:\\WORK\n-TMAIN.C\n");
    // The record is global, so values of an earlier test would otherwise survive into this one.
    launcherState = LauncherState{};
    launcherState.projectLoaded = 1;  // start-up must clear it
  }

  // Starts the launcher; the frame is then lastFrame.
  void Start(int showState = win::SW_SHOWNORMAL) {
    Platform platform = {&starter, &boxes, &files, &dialogs, NewRecordingFrame};
    EXPECT_EQ(app_.InitInstance(platform, showState), 1);
    frame_ = lastFrame;
  }

  void Load() {
    // The file dialog's answer is queued first, as the command asks for it while it runs.
    files.answers.push_back({1, "A:\\SAMPLE.PRO", "SAMPLE.PRO"});
    frame_->procedure->OnCommand(IDM_READPROJECT, 0);
    ASSERT_EQ(launcherState.projectLoaded, 1);
  }

  dos::TempDrives drives_{"A"};
  TempConfigHome config_;
  LauncherApp app_;
  RecordingFrameWindow* frame_ = nullptr;
};

TEST_F(LauncherAppTest, StartUpShowsTheEmptyWindowWithItsMenu) {
  Start(7);
  EXPECT_EQ(frame_->created, 1);
  EXPECT_EQ(frame_->title, "Microsoft C/C++ Kilnmark");
  // This is WS_CAPTION 0x00C00000, WS_SYSMENU 0x00080000 and WS_MINIMIZEBOX 0x00020000 together.
  EXPECT_EQ(frame_->style, 0x00CA0000u);
  EXPECT_EQ(frame_->shownWith, 7);
  EXPECT_EQ(frame_->updates, 1);
  EXPECT_EQ(frame_->icon, resources::FindIcon(2));
  EXPECT_TRUE(frame_->controls.empty());
  EXPECT_EQ(launcherState.projectLoaded, 0);
  EXPECT_STREQ(launcherState.project.item(project::ProductItem::ProfileEditor), "TALVO.PIF");
  // The menu is "MainMenu" as it stands, captions byte for byte.
  ASSERT_EQ(frame_->menu.popups.size(), 4u);
  for (int p = 0; p < mainMenu.popupCount; ++p) {
    EXPECT_EQ(frame_->menu.popups[p].caption, mainMenu.popups[p].caption);
    ASSERT_EQ(frame_->menu.popups[p].items.size(),
              static_cast<size_t>(mainMenu.popups[p].itemCount));
    for (int i = 0; i < mainMenu.popups[p].itemCount; ++i) {
      const MenuItemResource& item = mainMenu.popups[p].items[i];
      EXPECT_EQ(frame_->menu.popups[p].items[i].command, item.command);
      EXPECT_EQ(frame_->menu.popups[p].items[i].caption, item.caption ? item.caption : "");
    }
  }
  for (int command : {103, 112, 113, 114, 115, 101, 123, 124, 125, 126, 127, 128, 129, 132})
    EXPECT_TRUE(frame_->Grayed(command)) << command;
  for (int command : {130, 110, 102, 200}) EXPECT_FALSE(frame_->Grayed(command)) << command;
}

TEST_F(LauncherAppTest, TheSavedPositionIsUsedWhenInRange) {
  // The accepted range ends at 600 for LEFT and 350 for TOP, both included, and one value out of
  // range discards both. Text that is no number counts as 0, which is in range; a missing key
  // takes 100 by itself and leaves the other alone.
  struct Case {
    const char* ini;  // nullptr: no VORLAN.INI
    int left, top;
  } cases[] = {
      {nullptr, 100, 100},
      {"[WINDOW]\r\nLEFT=600\r\nTOP=350\r\n", 600, 350},
      {"[WINDOW]\r\nLEFT=0\r\nTOP=0\r\n", 0, 0},
      {"[WINDOW]\r\nLEFT=601\r\nTOP=10\r\n", 100, 100},
      {"[WINDOW]\r\nLEFT=50\r\nTOP=351\r\n", 100, 100},
      {"[WINDOW]\r\nLEFT=abc\r\nTOP=20\r\n", 0, 20},
      {"[WINDOW]\r\nLEFT=-1\r\nTOP=20\r\n", 100, 100},
      {"[WINDOW]\r\nLEFT=65636\r\nTOP=20\r\n", 100, 100},  // never wraps into range
      {"[WINDOW]\r\nTOP=30\r\n", 100, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini ? c.ini : "(no file)");
    config_.RemoveIni();
    if (c.ini) config_.WriteIni(c.ini);
    LauncherApp app;
    Platform platform = {&starter, &boxes, &files, &dialogs, NewRecordingFrame};
    app.InitInstance(platform, win::SW_SHOWNORMAL);
    EXPECT_EQ(lastFrame->rect.left, c.left);
    EXPECT_EQ(lastFrame->rect.top, c.top);
    EXPECT_EQ(lastFrame->rect.right, c.left + 350);
    EXPECT_EQ(lastFrame->rect.bottom, c.top + 260);
    EXPECT_EQ(launcherState.windowRect.left, c.left);
    EXPECT_EQ(launcherState.windowRect.top, c.top);
  }
}

TEST_F(LauncherAppTest, AProjectLoadedAtStartIsInTheWindowBeforeItIsFirstShown) {
  Platform platform = {&starter, &boxes, &files, &dialogs, NewRecordingFrame};
  int shownAtLoad = 0;
  app_.InitInstance(platform, win::SW_SHOWNORMAL, [&](MainWindow& window) {
    // Taken inside the callback, because by the time InitInstance returns the frame has been shown
    // and shownWith is no longer -1.
    shownAtLoad = lastFrame->shownWith;
    OpenProjectFile(window, "A:\\SAMPLE.PRO", "SAMPLE.PRO");
  });
  EXPECT_EQ(shownAtLoad, -1);  // not shown yet
  EXPECT_EQ(lastFrame->shownWith, win::SW_SHOWNORMAL);
  EXPECT_EQ(lastFrame->title, "Kilnmark [SAMPLE]");
  EXPECT_EQ(lastFrame->updates, 1);
}

TEST_F(LauncherAppTest, F1GoesThroughTheAcceleratorTableToTheAboutBox) {
  Start();
  EXPECT_EQ(frame_->procedure->TranslateAccelerator(0x70, 0), IDM_VERSION);
  // F1 (0x70) is bound without modifiers, so Shift+F1 and F2 (0x71) translate to 0, meaning no
  // command.
  EXPECT_EQ(frame_->procedure->TranslateAccelerator(0x70, win::FSHIFT), 0);
  EXPECT_EQ(frame_->procedure->TranslateAccelerator(0x71, 0), 0);
  frame_->procedure->OnCommand(IDM_VERSION, 0);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_STREQ(dialogs.shown[0].dialog->name, "ABOUTBOX");
  EXPECT_EQ(dialogs.shown[0].owner, frame_);
}

TEST_F(LauncherAppTest, QuitAllWritesThePositionDeletesTheScriptAndClosesOnce) {
  drives_.WriteFile("A:\\_B_A_C_K.BAT", "left over");
  Start();
  frame_->rect = {120, 80, 470, 340};  // moved by the user
  frame_->procedure->OnCommand(IDM_QUITALL, 0);
  EXPECT_EQ(frame_->destroyed, 1);
  EXPECT_EQ(config_.Ini(), "[WINDOW]\r\nLEFT=120\r\nTOP=80\r\n");
  EXPECT_EQ(drives_.ReadFile("A:\\_B_A_C_K.BAT"), "");
  EXPECT_EQ(app_.mainWindow(), nullptr);
  // The app still owns the frame and the procedure, so the call is valid, but gone_ makes
  // OnCommand return before dispatching and destroyed stays at 1.
  frame_->procedure->OnCommand(IDM_QUITALL, 0);  // nothing is left to run it
  EXPECT_EQ(frame_->destroyed, 1);
}

TEST_F(LauncherAppTest, ClosingWithAProjectDeletesItsControlsAndScript) {
  Start();
  Load();
  EXPECT_NE(drives_.ReadFile("A:\\WORK\\_B_A_C_K.BAT"), "");
  // Drops the ids recorded while loading, so the list below holds only what closing deletes.
  frame_->deletedIds.clear();
  frame_->rect = {-20, 5, 330, 265};
  frame_->DestroyWindow();  // the window manager's close button, or Alt+F4
  EXPECT_EQ(frame_->deletedIds, (std::vector<int>{0xFFFF, 0xFFFF, 111, 121, 122, 104, 120}));
  EXPECT_EQ(drives_.ReadFile("A:\\WORK\\_B_A_C_K.BAT"), "");
  // The position is written as it stands, without the range check of start-up: a negative LEFT is
  // stored, though reading one back gives 100, 100.
  EXPECT_EQ(config_.Ini(), "[WINDOW]\r\nLEFT=-20\r\nTOP=5\r\n");
}

TEST_F(LauncherAppTest, ThePositionAtCloseIsWrittenNotTheOneOfTheSecondLoad) {
  Start();
  Load();
  frame_->rect = {10, 20, 360, 280};
  Load();
  // Loading again records the window's position in windowRect, here with left 10. The close must
  // take the frame's rect afresh, or the ini file would hold that older position.
  EXPECT_EQ(launcherState.windowRect.left, 10);
  frame_->rect = {30, 40, 380, 300};
  frame_->DestroyWindow();
  EXPECT_EQ(config_.Ini(), "[WINDOW]\r\nLEFT=30\r\nTOP=40\r\n");
}

}  // namespace
}  // namespace launcher
