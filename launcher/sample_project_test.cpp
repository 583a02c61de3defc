// The sample project of examples/sample as a user meets it, with the real program start
// and no display: Build makes the program in the work folder, Execute runs it, Clear
// removes it again, and Delete runs the sample's batch file through doscmd.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "launcher/launch_handlers.h"
#include "launcher/launcher_doubles.h"
#include "launcher/launcher_state.h"
#include "launcher/real_session.h"
#include "platform/dos/temp_drives.h"
#include "platform/win/program_start.h"

namespace launcher {
namespace {

class SampleProject : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* source = std::getenv("VORLAN_SOURCE");
    ASSERT_NE(source, nullptr);
    std::filesystem::copy(std::string(source) + "/examples/sample", drives_.Root('C'),
                          std::filesystem::copy_options::recursive);
    work_ = drives_.Root('C') + "/WORK";
    ResetLauncherState();
    window_.programStart = &starter_;
    window_.messageBoxes = &boxes_;
    SetText(launcherState.projectPath, "C:\\SAMPLE.PRO");
    ASSERT_EQ(LoadProject(), 1);
    launcherState.projectLoaded = 1;
  }

  // Runs a command with the test's standard output in a file, as a program started
  // without a display writes on the launcher's own output; returns that file.
  std::string WithOutputIn(void (*command)(MainWindow&)) {
    std::string file = drives_.Root('C') + "/output.txt";
    std::fflush(stdout);
    int saved = dup(1);
    int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 1);
    close(fd);
    command(window_);
    dup2(saved, 1);
    close(saved);
    return file;
  }

  dos::TempDrives drives_{"C"};
  SessionEnvironment session_;
  win::PosixProgramStart starter_;
  RecordingMessageBoxes boxes_;
  MainWindow window_;
  std::string work_;
};

TEST_F(SampleProject, BuildExecuteClearAndDelete) {
  std::string program = work_ + "/SAMPLE";
  OnBuild(window_);
  ASSERT_TRUE(WaitFor([&] { return access(program.c_str(), X_OK) == 0; }, 60))
      << "Build did not make " << program;

  std::string output = WithOutputIn(OnExecute);
  EXPECT_TRUE(WaitFor([&] {
    return ReadHost(output).find("Hello from the sample project\n") != std::string::npos;
  })) << "Execute printed \""
      << ReadHost(output) << "\"";

  OnClear(window_);
  EXPECT_TRUE(WaitFor([&] { return !Exists(program); })) << "Clear left " << program;

  drives_.WriteFile("C:\\WORK\\OLD.BAK", "old");
  WithOutputIn(OnDelete);
  EXPECT_TRUE(WaitFor([&] { return !Exists(work_ + "/OLD.BAK"); })) << "Delete left OLD.BAK";
  EXPECT_TRUE(Exists(work_ + "/SAMPLE.C"));

  EXPECT_TRUE(boxes_.boxes.empty()) << boxes_.boxes[0].text;
}

}  // namespace
}  // namespace launcher
