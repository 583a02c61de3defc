/*
 * Checks the arguments, settings and environment that PlanDosboxStart plans, and the two error
 * codes it refuses with; the plan is never carried out, so no DOSBox runs. Planning depends on
 * process-wide state: the current folder and the variables DOSBOX, DISPLAY and PATH. The fixture
 * therefore sets up drives A: and B:, a fake DOSBox and a current folder before each test, and the
 * tests vary these.
 */
#include "platform/exec/dosbox_start.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/dos/drives.h"
#include "platform/dos/temp_drives.h"
#include "platform/dos/test_helpers.h"
#include "platform/exec/program_lookup.h"

namespace {

class DosboxStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A stand-in DOSBox: the plan only needs an executable of that name.
    drives_.WriteFile("B:\\BIN\\mydosbox", "#!/bin/sh\n");
    chmod(drives_.Host("B:\\BIN\\mydosbox").c_str(), 0755);
    setenv("DOSBOX", drives_.Host("B:\\BIN\\mydosbox").c_str(), 1);
    drives_.MakeFolder("A:\\WORK");
    ASSERT_EQ(dos::ChangeFolder("A:\\WORK"), 1);
  }

  // The -c commands of a plan, in order.
  static std::vector<std::string> Commands(const win::DosboxStart& start) {
    std::vector<std::string> commands;
    // The bound i + 1 keeps the word after a -c in range, also for an empty vector, where size() -
    // 1 would wrap around.
    for (size_t i = 0; i + 1 < start.argv.size(); ++i)
      if (start.argv[i] == "-c") commands.push_back(start.argv[i + 1]);
    return commands;
  }

  dos::TempDrives drives_{"AB"};
  dos::SavedEnvironment saved_{"DOSBOX", "DISPLAY", "PATH"};
};

TEST_F(DosboxStartTest, MountsTheDrivesEntersTheFolderAndRunsTheLineAsWritten) {
  win::DosboxStart start;
  std::string err;
  ASSERT_EQ(win::PlanDosboxStart(drives_.Host("A:\\WORK\\MAKE.COM"), {"make", "B:\\OUT.TXT", "/X"},
                                 &start, &err),
            0u)
      << err;
  EXPECT_EQ(start.argv[0], drives_.Host("B:\\BIN\\mydosbox"));
  EXPECT_EQ(std::vector<std::string>(start.argv.begin() + 1, start.argv.begin() + 4),
            (std::vector<std::string>{"-conf", "/dev/fd/3", "-noconsole"}));
  // The program word gives way to the program's full DOS path, so "make" becomes A:\WORK\MAKE.COM.
  // The mounts must come first, as DOSBox can enter only a mounted drive.
  EXPECT_EQ(Commands(start),
            (std::vector<std::string>{"mount A \"" + drives_.Root('A') + "\"",
                                      "mount B \"" + drives_.Root('B') + "\"", "A:", "CD \\WORK",
                                      "A:\\WORK\\MAKE.COM B:\\OUT.TXT /X", "exit"}));
  EXPECT_NE(start.settings.find("cycles=max"), std::string::npos);
  EXPECT_NE(start.settings.find("nosound=true"), std::string::npos);
}

TEST_F(DosboxStartTest, WithoutADisplayDosboxDrawsNowhere) {
  win::DosboxStart start;
  std::string err;
  // Both rounds fill the same start, so the second also needs the plan to clear the environment: a
  // leftover from the first would still count as 1 under ":5".
  for (const char* display : {"", ":5"}) {
    SCOPED_TRACE(testing::Message() << "DISPLAY=" << display);
    setenv("DISPLAY", display, 1);
    ASSERT_EQ(win::PlanDosboxStart(drives_.Host("A:\\WORK\\MAKE.COM"), {"MAKE"}, &start, &err), 0u);
    bool dummy = std::count(start.environment.begin(), start.environment.end(),
                            "SDL_VIDEODRIVER=dummy") == 1;
    EXPECT_EQ(dummy, display[0] == '\0');
  }
}

// Z: is DOSBox's own drive: no program, current folder or argument may lie on it.
TEST_F(DosboxStartTest, AnythingOnZIsRefusedWithPathNotFound) {
  struct Case {
    const char* what;
    std::string program;
    std::vector<std::string> words;
    // When true, the current folder is moved to Z: first; program and words stay on A:, so only
    // the folder can cause the refusal.
    bool fromZ;
  } cases[] = {
      {"program on Z:", "/usr/MAKE.COM", {"Z:\\usr\\MAKE.COM"}, false},
      {"argument on Z:", drives_.Host("A:\\WORK\\MAKE.COM"), {"MAKE", "z:\\tmp\\x"}, false},
      {"current folder on Z:", drives_.Host("A:\\WORK\\MAKE.COM"), {"A:\\WORK\\MAKE"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.fromZ) {
      ASSERT_EQ(dos::ChangeFolder("/"), 1);
    }
    win::DosboxStart start;
    std::string err;
    EXPECT_EQ(win::PlanDosboxStart(c.program, c.words, &start, &err), win::ErrorPathNotFound);
    EXPECT_NE(err.find("Z: is DOSBox's own"), std::string::npos) << err;
    // Back on A:, or a case added after this one would be refused for its folder and not for its
    // own reason.
    ASSERT_EQ(dos::ChangeFolder("A:\\WORK"), 1);
  }
}

TEST_F(DosboxStartTest, WithoutDosboxItIsNotAProgramAndTheReasonNamesThePackage) {
  // A DOSBOX that names nothing is refused without trying plain dosbox; an empty one counts as
  // unset, so dosbox is searched for along PATH.
  for (const char* dosbox : {"/no/such/dosbox", ""}) {
    SCOPED_TRACE(testing::Message() << "DOSBOX=" << dosbox);
    setenv("DOSBOX", dosbox, 1);
    setenv("PATH", drives_.Host("A:\\WORK").c_str(), 1);  // no dosbox along it
    win::DosboxStart start;
    std::string err;
    EXPECT_EQ(win::PlanDosboxStart(drives_.Host("A:\\WORK\\MAKE.COM"), {"MAKE"}, &start, &err),
              win::ErrorNotAProgram);
    EXPECT_NE(err.find("package dosbox"), std::string::npos) << err;
  }
}

}  // namespace
