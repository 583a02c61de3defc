#include "platform/exec/program_lookup.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>

#include "platform/dos/drives.h"
#include "platform/dos/folder_read_count.h"
#include "platform/dos/temp_drives.h"
#include "platform/dos/test_helpers.h"
#include "platform/exec/dos_test_program.h"

namespace {

std::map<std::string, int>& folderReads = dos::FolderReads();  // folder reads, by folder

}  // namespace

namespace {

class ProgramLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    drives_.MakeFolder("B:\\PATHBIN");
    setenv("PATH", (drives_.Root('B') + "/PATHBIN:relative/bin:" + path_.Saved("PATH")).c_str(), 1);
  }

  void Program(const char* dosPath) const {
    drives_.WriteFile(dosPath, "#!/bin/sh\n");
    chmod(drives_.Host(dosPath).c_str(), 0755);
  }

  dos::TempDrives drives_{"AB"};
  dos::SavedEnvironment path_{"PATH"};
};

TEST_F(ProgramLookupTest, FindsAsDosAndWindowsDo) {
  Program("A:\\bin\\tool.exe");
  Program("A:\\make");           // a Linux program in the current folder
  Program("B:\\PATHBIN\\make");  // found later along PATH
  Program("B:\\PATHBIN\\pathtool");
  Program("A:\\box");
  drives_.WriteFile("A:\\run.bat", "ECHO\r\n");
  drives_.WriteFile("A:\\plain", "text");
  drives_.WriteFile("A:\\README.TXT", "text");
  drives_.MakeFolder("A:\\DATA");
  std::string a = drives_.Root('A');
  struct Case {
    const char* word;
    unsigned error;
    std::string host;
    win::ProgramKind kind;
    bool dosBox;
  } cases[] = {
      {"A:\\BIN\\TOOL", 0, a + "/bin/tool.exe", win::ProgramKind::Linux, false},
      {"\\BIN\\TOOL.EXE", 0, a + "/bin/tool.exe", win::ProgramKind::Linux, false},
      {"MAKE.EXE", 0, a + "/make", win::ProgramKind::Linux, false},  // current folder first
      {"make", 0, a + "/make", win::ProgramKind::Linux, false},
      {"PATHTOOL.COM", 0, drives_.Root('B') + "/PATHBIN/pathtool", win::ProgramKind::Linux, false},
      {"RUN", 0, a + "/run.bat", win::ProgramKind::Batch, true},
      {"Run.Bat", 0, a + "/run.bat", win::ProgramKind::Batch, true},
      {"BOX.PIF", 0, a + "/box", win::ProgramKind::Linux, true},
      {"A:\\BOX.pif", 0, a + "/box", win::ProgramKind::Linux, true},
      {"RUN.PIF", 0, a + "/run.bat", win::ProgramKind::Batch, true},
      {"/usr/bin/env", 0, "/usr/bin/env", win::ProgramKind::Linux, false},
      {"PLAIN", win::ErrorNotAProgram, "", win::ProgramKind::Linux, false},
      {"A:\\README.TXT", win::ErrorNotAProgram, "", win::ProgramKind::Linux, false},
      {"NOSUCHPROGRAM", win::ErrorFileNotFound, "", win::ProgramKind::Linux, false},
      {"DATA", win::ErrorFileNotFound, "", win::ProgramKind::Linux, false},  // a folder
      {"A:\\NOFOLDER\\PROG.EXE", win::ErrorPathNotFound, "", win::ProgramKind::Linux, false},
      {"Q:\\PROG.EXE", win::ErrorPathNotFound, "", win::ProgramKind::Linux, false},
      {"/no/such/folder/prog", win::ErrorPathNotFound, "", win::ProgramKind::Linux, false},
      {"", win::ErrorFileNotFound, "", win::ProgramKind::Linux, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "word: " << c.word);
    win::ProgramFile found = win::FindProgram(c.word);
    EXPECT_EQ(found.error, c.error);
    if (c.error != 0 || found.error != 0) continue;
    EXPECT_EQ(found.host, c.host);
    EXPECT_EQ(found.kind, c.kind);
    EXPECT_EQ(found.dosBox, c.dosBox);
  }
}

// The first bytes tell an MS-DOS program (an MZ header, or a .COM file that is neither
// ELF nor a script) from a Linux one; an MS-DOS program needs no execute bit.
TEST_F(ProgramLookupTest, TellsMsDosProgramsByTheirFirstBytes) {
  struct Case {
    const char* name;
    std::string bytes;
    mode_t mode;
    unsigned error;
    win::ProgramKind kind;
  } cases[] = {
      {"LHARC.EXE", std::string("MZ\x90\0\3\0", 6), 0644, 0, win::ProgramKind::MsDos},
      {"MAKE.COM", win::DosTestProgram(), 0644, 0, win::ProgramKind::MsDos},
      {"MZTOOL", "MZ", 0644, 0, win::ProgramKind::MsDos},
      {"ELF.COM",
       "\x7f"
       "ELF\2\1\1",
       0755, 0, win::ProgramKind::Linux},
      {"SCRIPT.COM", "#!/bin/sh\n", 0755, 0, win::ProgramKind::Linux},
      {"EMPTY.COM", "", 0644, 0, win::ProgramKind::MsDos},
      {"NOTES.EXE", "notes", 0644, win::ErrorNotAProgram, win::ProgramKind::Linux},
      {"NOTES", "notes", 0755, win::ErrorNotAProgram, win::ProgramKind::Linux},
      {"ELF.EXE",
       "\x7f"
       "ELF\2\1\1",
       0644, win::ErrorNotAProgram, win::ProgramKind::Linux},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "file: " << c.name);
    std::string dosPath = std::string("A:\\DOS\\") + c.name;
    drives_.WriteFile(dosPath.c_str(), c.bytes);
    chmod(drives_.Host(dosPath.c_str()).c_str(), c.mode);
    win::ProgramFile found = win::FindProgram(dosPath.c_str());
    EXPECT_EQ(found.error, c.error);
    if (c.error == 0) {
      EXPECT_EQ(found.kind, c.kind);
    }
  }
}

// The first bytes of a file started again are not read again while it stands as it was,
// and are read again once it has been rewritten.
TEST_F(ProgramLookupTest, AProgramRewrittenIsToldByItsNewBytes) {
  Program("A:\\TOOL.COM");
  ASSERT_TRUE(dos::LetFoldersSettle({drives_.Host("A:\\TOOL.COM")}));
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(win::FindProgram("A:\\TOOL.COM").kind, win::ProgramKind::Linux) << "lookup " << i;
  }
  drives_.WriteFile("A:\\TOOL.COM", win::DosTestProgram());
  ASSERT_TRUE(dos::LetFoldersSettle({drives_.Host("A:\\TOOL.COM")}));
  EXPECT_EQ(win::FindProgram("A:\\TOOL.COM").kind, win::ProgramKind::MsDos);
}

TEST_F(ProgramLookupTest, LinuxPathWorksWhateverDriveIsCurrent) {
  dos::SelectDrive(1);
  EXPECT_EQ(win::FindProgram("/usr/bin/env").error, 0u);
  EXPECT_EQ(win::FindProgram("/usr/bin/ENV").host, "/usr/bin/env");
}

TEST_F(ProgramLookupTest, FolderThatMayNotBeSearchedGivesAccessDenied) {
  Program("A:\\SECRET\\TOOL");
  std::string base = drives_.Root('A').substr(0, drives_.Root('A').rfind('/'));
  chmod(base.c_str(), 0755);
  chmod(drives_.Root('A').c_str(), 0755);
  chmod(drives_.Host("A:\\SECRET").c_str(), 0);  // the owner may not search it either
  pid_t child = fork();
  if (child == 0) {  // root passes every permission check: as root, look as nobody
    if (!dos::BecomeOrdinaryUser()) _exit(90);
    _exit(static_cast<int>(win::FindProgram("A:\\SECRET\\TOOL").error));
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(win::ErrorAccessDenied));
}

TEST_F(ProgramLookupTest, OwnProgramsBesideTheRunningOneOrOnPath) {
  EXPECT_FALSE(win::RunningProgramFolder().empty());
  Program("B:\\PATHBIN\\ownprog");
  EXPECT_EQ(win::FindOwnProgram("ownprog"), drives_.Root('B') + "/PATHBIN/ownprog");
  EXPECT_EQ(win::FindOwnProgram("OWNPROG"), "");  // our own names are exact
  EXPECT_EQ(win::FindOwnProgram("no-such-own-program"), "");
}

TEST_F(ProgramLookupTest, EachFolderIsReadAtMostOncePerLookup) {
  for (int i = 0; i < 300; ++i) drives_.WriteFile(("A:\\F" + std::to_string(i)).c_str(), "");
  Program("A:\\local");
  Program("B:\\PATHBIN\\pathtool");
  std::string pathBin = drives_.Root('B') + "/PATHBIN";
  struct Case {
    const char* word;
    std::string host;
    int pathBinReads;
  } cases[] = {
      {"local", drives_.Root('A') + "/local", 0},  // found as written: nothing read
      {"pathtool", pathBin + "/pathtool", 0},      // as written along PATH: PATHBIN not read
      {"PATHTOOL", pathBin + "/pathtool", 1},      // four names tried, the folder read once
      // Every name read once more: a small folder changed less than two seconds ago is
      // kept by its times only when they can be trusted (platform/dos FolderReads).
      {"NOSUCHPROGRAM", "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    folderReads.clear();
    EXPECT_EQ(win::FindProgram(c.word).host, c.host);
    EXPECT_EQ(folderReads[pathBin], c.pathBinReads);
    for (const auto& [folder, reads] : folderReads) EXPECT_LE(reads, 1) << "" << folder;
  }
  // A program added to a folder already known is found at once, and so is the first of
  // several names of the same letters once the one found before has gone.
  Program("A:\\LATE");
  EXPECT_EQ(win::FindProgram("late").host, drives_.Root('A') + "/LATE");
  Program("B:\\PATHBIN\\PathTool");
  EXPECT_EQ(win::FindProgram("PATHTOOL").host, pathBin + "/PathTool");
  unlink((pathBin + "/PathTool").c_str());
  EXPECT_EQ(win::FindProgram("PATHTOOL").host, pathBin + "/pathtool");
  unlink((pathBin + "/pathtool").c_str());
  EXPECT_EQ(win::FindProgram("PATHTOOL").error, win::ErrorFileNotFound);
}

// Beyond the current folder, a name as written anywhere along the way comes before one of
// other letters, so that a Linux program found as written reads no folder; the current
// folder still finds any case first, as a DOS disk's MAKE.COM is found by `make`.
TEST_F(ProgramLookupTest, ANameAsWrittenAlongPathComesBeforeOtherLetters) {
  Program("B:\\FIRST\\TOOL");
  Program("B:\\SECOND\\tool");
  std::string first = drives_.Root('B') + "/FIRST", second = drives_.Root('B') + "/SECOND";
  setenv("PATH", (first + ":" + second).c_str(), 1);
  struct Case {
    const char* word;
    std::string host;
    int firstReads;
  } cases[] = {
      {"tool", second + "/tool", 0},
      {"TOOL", first + "/TOOL", 0},
      {"Tool", first + "/TOOL", 1},  // as written nowhere: any case, the first folder first
      {"tool.exe", second + "/tool", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    folderReads.clear();
    EXPECT_EQ(win::FindProgram(c.word).host, c.host);
    EXPECT_EQ(folderReads[first], c.firstReads);
    EXPECT_EQ(folderReads[second], 0);
  }
  drives_.WriteFile("A:\\TOOL.BAT", "ECHO\r\n");
  EXPECT_EQ(win::FindProgram("tool").host, drives_.Root('A') + "/TOOL.BAT") << "current folder";
}

// A program found once is found again from what that lookup saw (a batch starting it
// many times), yet any change to PATH, the current folder, a folder searched before it
// or the file itself gives what a new lookup finds.
TEST_F(ProgramLookupTest, AProgramFoundBeforeIsFoundAgainUntilSomethingChanges) {
  drives_.MakeFolder("A:\\WORK");
  Program("B:\\PATHBIN\\tool");
  Program("B:\\PATHBIN\\other");
  ASSERT_EQ(dos::ChangeFolder("A:\\WORK"), 1);
  std::string pathBin = drives_.Root('B') + "/PATHBIN";
  ASSERT_TRUE(dos::LetFoldersSettle({drives_.Host("A:\\WORK"), pathBin, drives_.Root('B')}));
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(win::FindProgram("tool").host, pathBin + "/tool") << "lookup " << i;
    EXPECT_EQ(win::FindProgram("other").host, pathBin + "/other") << "lookup " << i;
  }
  std::string path = getenv("PATH");
  setenv("PATH", path_.Saved("PATH").c_str(), 1);
  EXPECT_EQ(win::FindProgram("tool").error, win::ErrorFileNotFound) << "PATH without PATHBIN";
  setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(win::FindProgram("tool").host, pathBin + "/tool");

  chmod((pathBin + "/other").c_str(), 0644);
  EXPECT_EQ(win::FindProgram("other").error, win::ErrorNotAProgram) << "no longer executable";
  drives_.WriteFile("A:\\WORK\\TOOL.BAT", "ECHO\r\n");
  win::ProgramFile batch = win::FindProgram("tool");
  EXPECT_EQ(batch.host, drives_.Host("A:\\WORK") + "/TOOL.BAT") << "the current folder first";
  EXPECT_EQ(batch.kind, win::ProgramKind::Batch);
  ASSERT_EQ(dos::ChangeFolder("A:\\"), 1);
  EXPECT_EQ(win::FindProgram("tool").host, pathBin + "/tool") << "another current folder";
}

}  // namespace
