// The sample project of examples/sample as a user meets it, with the real program start
// and no display: Build makes the program in the work folder, Execute runs it, Clear
// removes it again, and Delete runs the sample's batch file through doscmd. A double-click
// on a target starts the editor its kind names, and an editor that is not installed is
// reported, not passed over.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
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
#include "platform/dos/test_helpers.h"
#include "platform/exec/program_start.h"

namespace launcher {
namespace {

class SampleProject : public ::testing::Test, protected WindowOfDoubles {
 protected:
  void SetUp() override {
    const char* source = std::getenv("VORLAN_SOURCE");
    ASSERT_NE(source, nullptr);
    std::filesystem::copy(std::string(source) + "/examples/sample", drives_.Root('C'),
                          std::filesystem::copy_options::recursive);
    work_ = drives_.Root('C') + "/WORK";
    ResetLauncherState();
    window.programStart = &realStart_;
    SetText(launcherState.projectPath, "C:\\SAMPLE.PRO");
    std::string err;
    ASSERT_TRUE(LoadProject(&err)) << err;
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
    command(window);
    dup2(saved, 1);
    close(saved);
    return file;
  }

  dos::TempDrives drives_{"C"};
  SessionEnvironment session_;
  win::PosixProgramStart realStart_;
  std::string work_;
};

TEST_F(SampleProject, BuildExecuteClearAndDelete) {
  std::string program = work_ + "/SAMPLE";
  OnBuild(window);
  ASSERT_TRUE(WaitFor([&] { return access(program.c_str(), X_OK) == 0; }, 60))
      << "Build did not make " << program;

  std::string output = WithOutputIn(OnExecute);
  EXPECT_TRUE(WaitFor([&] {
    return ReadHost(output).find("Hello from the sample project\n") != std::string::npos;
  })) << "Execute printed \""
      << ReadHost(output) << "\"";

  OnClear(window);
  EXPECT_TRUE(WaitFor([&] { return !Exists(program); })) << "Clear left " << program;

  drives_.WriteFile("C:\\WORK\\OLD.BAK", "old");
  WithOutputIn(OnDelete);
  EXPECT_TRUE(WaitFor([&] { return !Exists(work_ + "/OLD.BAK"); })) << "Delete left OLD.BAK";
  EXPECT_TRUE(Exists(work_ + "/SAMPLE.C"));

  EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].text;
}

// While it lives, PATH is only the build's programs and folder: the programs a user has
// installed are out of sight, except those the test puts into folder.
class OnlyOnPath {
 public:
  explicit OnlyOnPath(const std::string& folder) : saved_(std::getenv("PATH")) {
    setenv("PATH", (dos::ProgramFolder() + ":" + folder).c_str(), 1);
  }
  ~OnlyOnPath() { setenv("PATH", saved_.c_str(), 1); }

 private:
  std::string saved_;
};

// A stand-in for an installed program: it appends its name, folder and arguments to log.
void WriteStandIn(const std::string& file, const std::string& log) {
  FILE* script = std::fopen(file.c_str(), "w");
  std::fprintf(script, "#!/bin/sh\necho \"${0##*/} in $(pwd -P): $*\" >>'%s'\n", log.c_str());
  std::fclose(script);
  chmod(file.c_str(), 0755);
}

// Each kind of target in the sample opens in a program a Debian user has: the console
// editor vi in the DOS box, ImageMagick's display for the bitmap.
TEST_F(SampleProject, TargetsOpenInTheEditorsOfTheirKinds) {
  std::string tools = drives_.Root('C') + "/TOOLS", log = drives_.Root('C') + "/opened.log";
  std::filesystem::create_directory(tools);
  WriteStandIn(tools + "/vi", log);
  WriteStandIn(tools + "/display", log);
  OnlyOnPath path(tools);
  std::string expected;
  for (int i = 0; i < launcherState.targetCount; i++) {
    const project::TargetFile& target = launcherState.project.targets[i];
    const char* editor =
        target.kind == static_cast<unsigned char>(project::TargetKind::Bitmap) ? "display" : "vi";
    expected += std::string(editor) + " in " + work_ + ": " + target.name + "\n";
    list.selection = i;
    OnTargetDoubleClick(window);
    ASSERT_TRUE(WaitFor([&] { return ReadHost(log) == expected; }))
        << "after " << target.name << ": " << ReadHost(log);
  }
  EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].text;
}

// An editor that is not installed gives "Execute Error[2]", for a DOS box program as for
// any other.
TEST_F(SampleProject, AMissingEditorIsReported) {
  OnlyOnPath path(drives_.Root('C') + "/EMPTY");
  for (const char* name : {"README.TXT", "LOGO.BMP"}) {
    SCOPED_TRACE(name);
    for (int i = 0; i < launcherState.targetCount; i++) {
      if (std::string(launcherState.project.targets[i].name) == name) list.selection = i;
    }
    boxes.boxes.clear();
    OnTargetDoubleClick(window);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Execute Error[2]");
    EXPECT_EQ(boxes.boxes[0].caption, "Error");
  }
}

}  // namespace
}  // namespace launcher
