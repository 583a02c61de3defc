#include "platform/exec/dosbox_start.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/dos/drives.h"
#include "platform/dos/temp_drives.h"
#include "platform/dos/test_helpers.h"
#include "platform/exec/dos_test_program.h"
#include "platform/exec/process_start.h"
#include "platform/exec/program_lookup.h"
#include "platform/exec/win_exec.h"

extern char** environ;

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

  dos::TempDrives drives_{"AB"};
  dos::SavedEnvironment saved_{"DOSBOX", "DISPLAY", "PATH", "DOS_DRIVES"};
};

// Nothing goes on DOSBox's command line but its settings: the mounts, the folder and the
// program are lines of the settings' autoexec section, where "%" is doubled so that the
// shell reads it as one.
TEST_F(DosboxStartTest, MountsTheDrivesEntersTheFolderAndRunsTheLineAsWritten) {
  win::DosboxStart start;
  std::string err;
  ASSERT_EQ(win::PlanDosboxStart(drives_.Host("A:\\WORK\\MAKE.COM"),
                                 {"make", "B:\\OUT.TXT", "/X", "100%"}, &start, &err),
            0u)
      << err;
  EXPECT_EQ(start.argv, (std::vector<std::string>{drives_.Host("B:\\BIN\\mydosbox"), "-conf",
                                                  "/dev/fd/3", "-noconsole"}));
  EXPECT_EQ(start.autoexec,
            (std::vector<std::string>{"@ECHO OFF", "MOUNT A \"" + drives_.Root('A') + "\"",
                                      "MOUNT B \"" + drives_.Root('B') + "\"", "A:", "CD \\WORK",
                                      "A:\\WORK\\MAKE.COM B:\\OUT.TXT /X 100%%", "EXIT"}));
  EXPECT_EQ(start.program, drives_.Host("A:\\WORK\\MAKE.COM"));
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

// What DOSBox's shell would read as more than the program's command tail, or what a
// tail or a mount cannot carry, refuses the start, with a reason naming it.
TEST_F(DosboxStartTest, WhatCannotReachTheProgramAsWrittenIsRefused) {
  std::string program = drives_.Host("A:\\WORK\\MAKE.COM");
  struct Case {
    std::vector<std::string> words;
    unsigned code;  // 0: planned
    const char* reason;
  } cases[] = {
      {{"MAKE", "x\nDEL", "C:\\VICTIM.TXT"}, 2, "control character"},
      {{"MAKE", "x\r\nECHO"}, 2, "control character"},
      {{"MAKE", "x\ry"}, 2, "control character"},
      {{"MAKE", "x>C:\\VICTIM.TXT"}, 2, "'>' outside double quotes"},
      {{"MAKE", "x>>C:\\NEW.TXT"}, 2, "'>' outside double quotes"},
      {{"MAKE", "<C:\\VICTIM.TXT"}, 2, "'<' outside double quotes"},
      {{"MAKE", "x|DEL"}, 2, "'|' outside double quotes"},
      {{"MAKE", "\"a", "b\"", ">"}, 2, "'>' outside double quotes"},
      {{"MAKE", "\"x>y|z<\""}, 0, ""},
      {{"MAKE", "a\"b>c"}, 0, ""},  // the quote left open holds the rest
      {{"MAKE", "%PATH%", "%0", "100%", "a;b", "=,"}, 0, ""},
      {{"MAKE", std::string(125, 'x')}, 0, ""},  // a tail of 126 bytes with its blank
      {{"MAKE", std::string(126, 'x')}, 8, "127 bytes"},
      {{"MAKE", std::string(5000, 'x')}, 8, "5001 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words[1].substr(0, 20));
    win::DosboxStart start;
    std::string err;
    EXPECT_EQ(win::PlanDosboxStart(program, c.words, &start, &err), c.code) << err;
    if (c.code != 0) {
      EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    }
  }
}

// A drive folder DOSBox cannot mount, or a folder on the way that it names otherwise
// (a long name gets a name of DOSBox's own), refuses the start with 3.
TEST_F(DosboxStartTest, FoldersDosboxCannotMountOrEnterAreRefused) {
  struct Case {
    const char* folder;  // made below A:'s root and mapped as C:
    const char* current;
    unsigned code;
    const char* reason;
  } cases[] = {
      {"with \"quote", "C:\\", 3, "cannot be mounted"},
      {"with\nline", "C:\\", 3, "cannot be mounted"},
      {"with blank", "C:\\", 0, ""},
      {"100%", "C:\\", 0, ""},
      {"plain", "C:\\LONGFOLDERNAME", 3, "no 8.3 name"},
      {"plain", "C:\\MY DIR", 3, "no 8.3 name"},
      // "表" (0x95 0x5C in code page 932) fits 8.3, but DOSBox reads its UTF-8 bytes.
      {"plain", "C:\\\x95\x5C", 3, "no 8.3 name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    std::string root = drives_.Root('A') + "/" + c.folder;
    mkdir(root.c_str(), 0755);
    mkdir((root + "/LONGFOLDERNAME").c_str(), 0755);
    mkdir((root + "/MY DIR").c_str(), 0755);
    mkdir((root + "/表").c_str(), 0755);
    setenv("DOS_DRIVES", ("A=" + drives_.Root('A') + ";C=" + root).c_str(), 1);
    dos::InitDrives();
    dos::SelectDrive(dos::DriveOfLetter('C'));
    ASSERT_EQ(dos::ChangeFolder(c.current), 1);
    win::DosboxStart start;
    std::string err;
    EXPECT_EQ(win::PlanDosboxStart(root + "/MAKE.COM", {"MAKE"}, &start, &err), c.code) << err;
    if (c.code != 0) {
      EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    }
    std::string mount = "MOUNT C \"" + root + "\"";
    if (std::string(c.folder) == "100%") mount.insert(mount.size() - 1, "%");
    if (c.code == 0) {
      EXPECT_EQ(start.autoexec[2], mount);
    }
  }
  win::DosboxStart start;
  std::string err;
  EXPECT_EQ(win::PlanDosboxStart(drives_.Root('A') + "/plain/LONGFOLDERNAME/MAKE.COM", {"MAKE"},
                                 &start, &err),
            3u)
      << "the program in a folder of a long name";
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

// A DOSBox that ends without opening the program has not started it: a stand-in that
// ends at once is a failed start, by WinExec and by a run that waits.
TEST_F(DosboxStartTest, ADosboxThatNeverOpensTheProgramIsAFailedStart) {
  drives_.WriteFile("A:\\WORK\\MAKE.COM", win::DosTestProgram());
  win::DosboxStart start;
  std::string err;
  ASSERT_EQ(win::PlanDosboxStart(drives_.Host("A:\\WORK\\MAKE.COM"), {"MAKE"}, &start, &err), 0u);
  EXPECT_EQ(win::StartDosbox(start, &err), 2u);
  EXPECT_NE(err.find("DOSBox ended without starting A:\\WORK\\MAKE.COM"), std::string::npos) << err;
  win::ProgramEnd end;
  err.clear();
  EXPECT_EQ(win::RunDosbox(start, &end, &err), 2u);
  EXPECT_NE(err.find("without starting"), std::string::npos) << err;
  // One that reads the program, as DOSBox does to run it, has started it.
  drives_.WriteFile("B:\\BIN\\mydosbox", "#!/bin/sh\ncat " + start.program + " >/dev/null\n");
  EXPECT_EQ(win::StartDosbox(start, &err), 0u) << err;
  EXPECT_EQ(win::RunDosbox(start, &end, &err), 0u) << err;
}

// For the tests with the real DOSBox.
std::string ReadAll(const std::string& host) {
  std::ifstream file(host, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

bool WaitForFile(const std::string& host) {
  for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
       std::chrono::steady_clock::now() < end;
       std::this_thread::sleep_for(std::chrono::milliseconds(20))) {
    if (access(host.c_str(), F_OK) == 0) return true;
  }
  return false;
}

struct DoscmdRun {
  int status = -1;
  std::string errors;
};

// doscmd /C with words, its standard error collected.
DoscmdRun RunDoscmd(const std::vector<std::string>& words, const std::string& errors) {
  std::string doscmd = dos::ProgramFolder() + "/doscmd";
  std::vector<std::string> args{doscmd, "/C"};
  args.insert(args.end(), words.begin(), words.end());
  std::vector<char*> argv;
  for (std::string& word : args) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  DoscmdRun run;
  if (posix_spawn(&pid, doscmd.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  run.errors = ReadAll(errors);
  return run;
}

class RealDosboxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("DOSBOX");
    unsetenv("DISPLAY");
    if (!dos::OnPath("dosbox")) GTEST_SKIP() << "no dosbox on PATH (Debian's package dosbox)";
    drives_.WriteFile("C:\\TAIL.COM", win::DosTailProgram());
    drives_.WriteFile("C:\\VICTIM.TXT", "victim\r\n");
    ASSERT_EQ(dos::ChangeFolder("C:\\"), 1);
  }

  // Nothing but TAIL.TXT may have changed on C:.
  void ExpectVictimUntouched() {
    EXPECT_EQ(drives_.ReadFile("C:\\VICTIM.TXT"), "victim\r\n");
    for (const char* name : {"C:\\PWNED.TXT", "C:\\NEW.TXT", "C:\\X"})
      EXPECT_NE(access(drives_.Host(name).c_str(), F_OK), 0) << name;
  }

  dos::SavedEnvironment saved_{"DOSBOX", "DISPLAY"};
  dos::TempDrives drives_{"CD"};
};

// Each hostile tail through WinExec and through doscmd: the program gets it as written,
// or the start is refused with its reason (doscmd then ends with 1); the victim stays.
TEST_F(RealDosboxTest, TheProgramGetsItsTailAsWrittenOrTheStartIsRefused) {
  struct Case {
    std::vector<std::string> tail;
    unsigned code;  // 0: runs
  } cases[] = {
      {{"x\nDEL", "C:\\VICTIM.TXT"}, 2},
      {{"x\r\nECHO", "X>C:\\PWNED.TXT"}, 2},
      {{"x\ry"}, 2},
      {{"x>C:\\VICTIM.TXT"}, 2},
      {{"x>>C:\\NEW.TXT"}, 2},
      {{"<C:\\VICTIM.TXT"}, 2},
      {{"x|DEL", "C:\\VICTIM.TXT"}, 2},
      {{std::string(126, 'x')}, 8},
      {{std::string(5000, 'x')}, 8},
      {{"%PATH%", "%0", "100%", "a;b"}, 0},
      {{"\"x>C:\\VICTIM.TXT|y\"", "a\"b"}, 0},
  };
  std::string tailFile = drives_.Host("C:\\TAIL.TXT");
  std::string errors = drives_.Root('D') + "/errors.txt";
  for (const Case& c : cases) {
    std::string written;
    for (const std::string& word : c.tail) written += " " + word;
    SCOPED_TRACE(written.substr(0, 30));
    std::string line = "TAIL.COM" + written;
    unsigned result = win::WinExec(line.c_str(), 1);
    if (c.code == 0) {
      EXPECT_GT(result, 32u);
      EXPECT_TRUE(WaitForFile(tailFile));
      EXPECT_EQ(ReadAll(tailFile), written) << "through WinExec";
      unlink(tailFile.c_str());
    } else {
      EXPECT_EQ(result, c.code);
    }
    std::vector<std::string> words{"C:\\TAIL.COM"};
    words.insert(words.end(), c.tail.begin(), c.tail.end());
    DoscmdRun run = RunDoscmd(words, errors);
    EXPECT_EQ(run.status, c.code == 0 ? 0 : 1) << run.errors;
    if (c.code == 0) {
      EXPECT_EQ(ReadAll(tailFile), written) << "through doscmd";
      unlink(tailFile.c_str());
    } else {
      EXPECT_NE(run.errors.find("cannot start"), std::string::npos) << run.errors;
    }
    ExpectVictimUntouched();
  }
}

// A drive folder with a blank is mounted as it is named.
TEST_F(RealDosboxTest, ADriveFolderWithABlankIsMounted) {
  std::string spaced = drives_.Root('D') + "/with blank";
  ASSERT_EQ(mkdir(spaced.c_str(), 0755), 0);
  setenv("DOS_DRIVES", ("C=" + drives_.Root('C') + ";D=" + spaced).c_str(), 1);
  dos::InitDrives();
  dos::SelectDrive(dos::DriveOfLetter('D'));
  DoscmdRun run = RunDoscmd({"C:\\TAIL.COM", "x"}, drives_.Root('C') + "/errors.txt");
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(ReadAll(spaced + "/TAIL.TXT"), " x");
}

// Every drive but Z: mounted: the start ends, and the program runs on the last of them.
TEST_F(RealDosboxTest, AStartWith25DrivesEnds) {
  dos::TempDrives all("ABCDEFGHIJKLMNOPQRSTUVWXY");
  all.WriteFile("Y:\\TAIL.COM", win::DosTailProgram());
  all.MakeFolder("Y:\\WORK");
  dos::SelectDrive(dos::DriveOfLetter('Y'));
  ASSERT_EQ(dos::ChangeFolder("Y:\\WORK"), 1);
  DoscmdRun run = RunDoscmd({"Y:\\TAIL.COM", "A:\\X", "X:\\Y"}, all.Root('A') + "/errors.txt");
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(all.ReadFile("Y:\\WORK\\TAIL.TXT"), " A:\\X X:\\Y") << run.errors;
}

}  // namespace
