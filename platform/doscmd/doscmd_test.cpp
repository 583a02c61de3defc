// The real doscmd program running small batch files on temporary drives.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/temp_drives.h"
#include "platform/dos/test_helpers.h"
#include "platform/doscmd/doscmd_test_run.h"
#include "platform/exec/dos_test_program.h"

namespace {

using namespace std::string_literals;
using doscmd::BatchCase;
using doscmd::binary;
using doscmd::CheckBatch;
using doscmd::DoscmdRun;
using doscmd::RunDoscmd;
using doscmd::SetUpFiles;

std::vector<BatchCase> Cases() {
  return {
      {"echo and parameters",
       "ECHO %1 [%2] %0 100%%\r\n",
       {"x"},
       "",
       "\nA:\\>ECHO x [] A:\\T.BAT 100%\nx [] A:\\T.BAT 100%\n",
       {}},
      {"%1 to %9",
       "@ECHO %1%2%3%4%5%6%7%8%9\r\n",
       {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"},
       "",
       "123456789\n",
       {}},
      {"@ and ECHO OFF",
       "@ECHO OFF\r\nECHO shown\r\nECHO\r\nECHO ON\r\nECHO\r\n",
       {},
       "",
       "shown\nECHO is off\n\nA:\\>ECHO\nECHO is on\n",
       {}},
      {"ECHO.", "@ECHO.\r\n@echo.text\r\n", {}, "", "\ntext\n", {}},
      {"REM and labels",
       "@REM a > OUT.TXT | b\r\n:LABEL\r\n\r\n",
       {},
       "",
       "",
       {{"A:\\OUT.TXT", std::nullopt}}},
      {"COPY file to file",
       "@COPY IN.BIN OUT.BIN\r\n",
       {},
       "",
       "        1 file(s) copied\n",
       {{"A:\\OUT.BIN", binary}}},
      {"COPY into a folder of another drive",
       "@COPY /B A:\\IN.BIN B:\\BACKUP\r\n",
       {},
       "",
       "        1 file(s) copied\n",
       {{"B:\\backup\\IN.BIN", binary}}},
      {"COPY over an existing file",
       "@COPY A.TXT B.TXT\r\n",
       {},
       "",
       "        1 file(s) copied\n",
       {{"A:\\B.TXT", "a"}}},
      {"COPY a missing file",
       "@COPY NOPE.TXT B:\\\r\n",
       {},
       "",
       "File not found\n        0 file(s) copied\n",
       {},
       1},
      {"COPY onto itself",
       "@COPY A.TXT a.txt\r\n",
       {},
       "",
       "File cannot be copied onto itself\n        0 file(s) copied\n",
       {{"A:\\A.TXT", "a"}},
       1},
      {"COPY into a missing folder",
       "@COPY A.TXT B:\\NOFOLDER\\A.TXT\r\n",
       {},
       "",
       "File creation error\n        0 file(s) copied\n",
       {},
       1},
      {"COPY into a missing folder named with a trailing backslash",
       "@COPY A.TXT B:\\NOFOLDER\\\r\n@COPY A.TXT B:\\BACKUP\\\r\n",
       {},
       "",
       "File creation error\n        0 file(s) copied\n        1 file(s) copied\n",
       {{"B:\\NOFOLDER", std::nullopt}, {"B:\\backup\\A.TXT", "a"}},
       1},
      {"DEL with wildcards",
       "@DEL *.TXT\r\n@ERASE b:\\data\\*.tmp\r\n",
       {},
       "",
       "",
       {{"A:\\A.TXT", std::nullopt},
        {"A:\\B.TXT", std::nullopt},
        {"A:\\C.C", "c"},
        {"B:\\DATA\\X.TMP", std::nullopt},
        {"B:\\DATA\\Y.TMP", std::nullopt},
        {"B:\\DATA\\KEEP.TXT", "k"}}},
      {"DEL nothing found", "@DEL *.XYZ\r\n", {}, "", "File not found\n", {}, 1},
      {"DEL *.* answered no",
       "@DEL *.*\r\n",
       {},
       "n\n",
       "All files in directory will be deleted!\nAre you sure (Y/N)?",
       {{"A:\\A.TXT", "a"}}},
      {"DEL of a folder answered yes",
       "@DEL B:\\DATA\r\n",
       {},
       "y\n",
       "All files in directory will be deleted!\nAre you sure (Y/N)?",
       {{"B:\\DATA\\KEEP.TXT", std::nullopt}}},
      {"DEL of every 8.3 form that is all ? asks, answered no",
       "@DEL *.???\r\n@DEL ????????.*\r\n@DEL *.?*\r\n@DEL *.*.LZH\r\n@DEL b:\\data\\*.*\r\n@DEL "
       "*\r\n",
       {},
       "n\nn\nn\nn\nn\nn\n",
       []() {
         std::string asked;
         for (int i = 0; i < 6; ++i)
           asked += "All files in directory will be deleted!\nAre you sure (Y/N)?";
         return asked;
       }(),
       {{"A:\\A.TXT", "a"}, {"A:\\C.C", "c"}, {"B:\\DATA\\X.TMP", "x"}}},
      {"DEL *.*.LZH answered yes deletes what its 8.3 form names: every file",
       "@DEL B:\\DATA\\*.*.LZH\r\n",
       {},
       "y",
       "All files in directory will be deleted!\nAre you sure (Y/N)?",
       {{"B:\\DATA\\X.TMP", std::nullopt}, {"B:\\DATA\\KEEP.TXT", std::nullopt}}},
      {"DEL patterns that name some files do not ask",
       "@DEL ?.TXT\r\n@DEL *.C??\r\n",
       {},
       "",
       "",
       {{"A:\\A.TXT", std::nullopt},
        {"A:\\B.TXT", std::nullopt},
        {"A:\\C.C", std::nullopt},
        {"A:\\IN.BIN", binary}}},
      {"REN",
       "@REN A.TXT Z.TXT\r\n@REN C.C B.TXT\r\n@REN NOPE.TXT Q.TXT\r\n",
       {},
       "",
       "Duplicate file name or file not found\nDuplicate file name or file not found\n",
       {{"A:\\A.TXT", std::nullopt}, {"A:\\Z.TXT", "a"}, {"A:\\C.C", "c"}, {"A:\\B.TXT", "b"}},
       1},
      {"REN renames files only",
       "@REN SUB NEWSUB\r\n@REN sub NEWSUB\r\n",
       {},
       "",
       "Duplicate file name or file not found\nDuplicate file name or file not found\n",
       {{"A:\\NEWSUB", std::nullopt}},
       1},
      {"COPY from or to a drive that is not there",
       "@COPY A.TXT Q:\\X.TXT\r\n@COPY Q:\\A.TXT B.TXT\r\n@COPY A.TXT Q:\r\n",
       {},
       "",
       "Invalid drive specification\n        0 file(s) copied\n"
       "Invalid drive specification\n        0 file(s) copied\n"
       "Invalid drive specification\n        0 file(s) copied\n",
       {{"A:\\B.TXT", "b"}},
       1},
      {"PAUSE",
       "@PAUSE\r\n@ECHO after\r\n",
       {},
       "x",
       "Press any key to continue . . .\nafter\n",
       {}},
      {"CD",
       "@CD\r\n@CD SUB\r\n@CD\r\n@CD..\r\n@CD\\SUB\r\n@CD ..\r\n@CD NOPE\r\n@CD B:\r\n",
       {},
       "",
       "A:\\\nA:\\SUB\nInvalid directory\nB:\\\n",
       {},
       1},
      {"drive change",
       "@B:\r\nCD\r\n@Q:\r\n@CD\r\n",
       {},
       "",
       "\nB:\\>CD\nB:\\\nInvalid drive specification\nB:\\\n",
       {},
       1},
      {"bad command",
       "@NOSUCHCOMMAND x\r\n@ECHO after\r\n",
       {},
       "",
       "Bad command or file name\nafter\n",
       {},
       1},
      {"programs waited for, in order",
       "@ECHO one\r\n@/bin/echo two\r\n@ECHO three\r\n",
       {},
       "",
       "one\ntwo\nthree\n",
       {}},
      {"going over to another batch file: %0 is its name as typed",
       "@ECHO first\r\n@next %1\r\n@ECHO never\r\n",
       {"x"},
       "",
       "first\nnext x next\n",
       {}},
      {"%0 as typed, by a path", "@A:\\.\\Next.bat\r\n", {}, "", "next  A:\\.\\Next.bat\n", {}},
  };
}

TEST(Doscmd, BatchFiles) {
  for (const BatchCase& c : Cases()) CheckBatch(c);
}

TEST(Doscmd, CopyPastTheFileSizeLimitFailsAndTheBatchGoesOn) {
  BatchCase c = {"COPY past the file size limit",
                 "@COPY BIG.BIN OUT.BIN\r\n@ECHO after\r\n",
                 {},
                 "",
                 "Insufficient disk space\n        0 file(s) copied\nafter\n",
                 {{"A:\\OUT.BIN", std::nullopt}},
                 1};
  // doscmd inherits a soft limit of 100 000 bytes a file; BIG.BIN is larger.
  struct rlimit saved;
  ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &saved));
  std::string big(200000, 'b');
  struct rlimit limit = {100000, saved.rlim_max};
  CheckBatch(c, [&](const dos::TempDrives& drives) {
    drives.WriteFile("A:\\BIG.BIN", big);
    setrlimit(RLIMIT_FSIZE, &limit);
  });
  setrlimit(RLIMIT_FSIZE, &saved);
}

TEST(Doscmd, ExternalProgramIsWaitedForAndGivesTheExitStatus) {
  dos::TempDrives drives("AB");
  std::string log = drives.Root('B') + "/record.txt";
  setenv("RECORDER_LOG", log.c_str(), 1);
  setenv("RECORDER_DELAY_MS", "300", 1);
  setenv("RECORDER_EXIT", "7", 1);
  drives.WriteFile("A:\\T.BAT", std::string("@") + RECORDER + " A:\\DATA\\X.LZH -k\r\n");
  auto begin = std::chrono::steady_clock::now();
  DoscmdRun run = RunDoscmd({"/C", "A:\\T.BAT"}, "");
  EXPECT_GE(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(300));
  EXPECT_EQ(run.status, 1) << "a program that ends with 7 fails the batch";
  std::ifstream record(log);
  std::vector<std::string> lines;
  for (std::string line; std::getline(record, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], drives.Root('A'));
  EXPECT_EQ(lines[3], drives.Root('A') + "/DATA/X.LZH");
  EXPECT_EQ(lines[4], "-k");

  unsetenv("RECORDER_DELAY_MS");
  drives.WriteFile("A:\\T.BAT", std::string("@") + RECORDER + "\r\n@/bin/true\r\n");
  run = RunDoscmd({"/C", "A:\\T.BAT"}, "");
  EXPECT_EQ(run.status, 1) << "a later program that ends well does not mend it";
  EXPECT_EQ(run.output, "") << "the batch goes on, printing nothing of its own";
  EXPECT_EQ(RunDoscmd({"/C", RECORDER}, "").status, 7) << "a program's own status";
  setenv("RECORDER_EXIT", "0", 1);
  EXPECT_EQ(RunDoscmd({"/C", "A:\\T.BAT"}, "").status, 0) << "every command did its work";
  unsetenv("RECORDER_EXIT");
  unsetenv("RECORDER_LOG");
}

// A real MS-DOS program in a batch runs in DOSBox on the batch's drives and is waited
// for: the file it makes is there when doscmd ends.
TEST(Doscmd, AnMsDosProgramInABatchRunsInDosboxAndIsWaitedFor) {
  if (!dos::OnPath("dosbox")) GTEST_SKIP() << "no dosbox on PATH (Debian's package dosbox)";
  dos::TempDrives drives("AB");
  dos::SavedEnvironment saved{"DISPLAY"};
  unsetenv("DISPLAY");
  drives.WriteFile("A:\\TOOLS\\MAKE.COM", win::DosTestProgram());
  drives.WriteFile("A:\\T.BAT", "@A:\\TOOLS\\MAKE OUT.TXT\r\n@MAKE.COM B:\\NEW.TXT\r\n");
  drives.WriteFile("A:\\MAKE.COM", win::DosTestProgram());
  DoscmdRun run = RunDoscmd({"/C", "A:\\T.BAT"}, "");
  EXPECT_EQ(drives.ReadFile("A:\\OUT.TXT"), "made by a DOS program\r\n") << run.output;
  EXPECT_EQ(drives.ReadFile("B:\\NEW.TXT"), "made by a DOS program\r\n") << run.output;
}

TEST(Doscmd, CommandLine) {
  dos::TempDrives drives("AB");
  struct Case {
    std::vector<std::string> args;
    std::string output;
    int status;
  } cases[] = {
      {{"/C", "NOSUCH.BAT"}, "Bad command or file name\n", 1},
      {{"/W", "/C", "NOSUCH"},
       "Bad command or file name\n\nNOSUCH could not be started - press Enter to close this "
       "window\n",
       1},
      {{"/W", "/C", "/bin/false"},
       "\nfalse ended with status 1 - press Enter to close this window\n",
       1},
      {{"/W", "/C", "/bin/true"}, "", 0},
      {{"/K", "/C", "/bin/true"},
       "\ntrue ended with status 0 - press Enter to close this window\n",
       0},
      {{"/K", "/C", "/bin/false"},
       "\nfalse ended with status 1 - press Enter to close this window\n",
       1},
      {{"/K", "/C", "NOSUCH"},
       "Bad command or file name\n\nNOSUCH could not be started - press Enter to close this "
       "window\n",
       1},
      {{"/W", "/C", "/bin/sh", "-c", "kill -TERM $$"},
       "\nsh ended by signal 15 (Terminated) - press Enter to close this window\n",
       128 + 15},
      {{"/C", "/bin/echo", "A:\\X", "-k"}, drives.Root('A') + "/X -k\n", 0},
      {{"/C", "/bin/false"}, "", 1},
      {{"/C"}, "", 0},
      {{"/C", "--", "-X.BAT", "--"}, "dash --\n", 0},
      {{"/C", "--", "/bin/echo", "--", "-k"}, "-- -k\n", 0},
      {{"/C", "--"}, "", 0},
      {{"/C", "--help"}, "Bad command or file name\n", 1},
  };
  std::ofstream(drives.Root('A') + "/-X.BAT") << "@ECHO dash %1\r\n";
  for (const Case& c : cases) {
    DoscmdRun run = RunDoscmd(c.args, "k\n");
    std::string line;
    for (const std::string& word : c.args) line += word + " ";
    EXPECT_EQ(run.output, c.output) << "doscmd " << line;
    EXPECT_EQ(run.status, c.status) << "doscmd " << line;
  }
}

TEST(Doscmd, AFailedStartIsToldOnStandardError) {
  dos::TempDrives drives("AB");
  SetUpFiles(drives);
  drives.WriteFile("A:\\T.BAT", "@LHARQ A SAMPLE T1.C\r\n@B.TXT\r\n@ECHO after\r\n");
  DoscmdRun run = RunDoscmd({"/C", "A:\\T.BAT"}, "");
  EXPECT_EQ(run.output, "Bad command or file name\nBad command or file name\nafter\n");
  EXPECT_EQ(run.errors,
            "doscmd: cannot start 'LHARQ A SAMPLE T1.C': LHARQ not found\n"
            "doscmd: cannot start 'B.TXT': B.TXT is not a program\n");
  EXPECT_EQ(run.status, 1);
}

TEST(Doscmd, OptionsAndUsage) {
  struct Case {
    std::vector<std::string> args;
    std::string errors;
  } cases[] = {
      {{"/X", "/C", "/bin/true"}, "doscmd: unknown option '/X'\n"},
      {{"/W", "-k", "/C", "/bin/true"}, "doscmd: unknown option '-k'\n"},
      {{"--frobnicate"}, "doscmd: unknown option '--frobnicate'\n"},
      {{"T.BAT"}, ""},
  };
  for (const Case& c : cases) {
    DoscmdRun run = RunDoscmd(c.args, "");
    std::string line;
    for (const std::string& word : c.args) line += word + " ";
    EXPECT_EQ(run.errors, c.errors + "Usage: doscmd [/W | /K] [/C COMMAND [ARG...]]\n")
        << "doscmd " << line;
    EXPECT_EQ(run.status, 1) << "doscmd " << line;
  }
}

TEST(Doscmd, TalvoEndingWithThreeEndsWell) {
  // TALVO's 3 is its normal end, in a DOS box and in a batch file; another program's is not.
  std::string folder = std::string(RECORDER).substr(0, std::string(RECORDER).rfind('/'));
  setenv("RECORDER_EXIT", "3", 1);
  DoscmdRun talvo = RunDoscmd({"/W", "/C", folder + "/talvo"}, "");
  EXPECT_EQ(talvo.output, "");
  EXPECT_EQ(talvo.status, 3);
  DoscmdRun recorder = RunDoscmd({"/W", "/C", RECORDER}, "\n");
  EXPECT_EQ(recorder.output, "\nrecorder ended with status 3 - press Enter to close this window\n");
  dos::TempDrives drives("AB");
  drives.WriteFile("A:\\T.BAT", "@" + folder + "/talvo\r\n");
  EXPECT_EQ(RunDoscmd({"/C", "A:\\T.BAT"}, "").status, 0);
  unsetenv("RECORDER_EXIT");
}

TEST(Doscmd, NulEndsTheTextOfItsLine) {
  BatchCase cases[] = {
      {"a line that begins with NUL",
       "\0ECHO FIRST\r\nECHO SECOND\r\n"s,
       {},
       "",
       "\nA:\\>ECHO SECOND\nSECOND\n",
       {}},
      {"a NUL inside a line", "@ECHO T\0WO\r\n@ECHO THREE\r\n"s, {}, "", "T\nTHREE\n", {}},
      {"a NUL keeps DEL to its own name",
       "@DEL A.TXT\0\r\nB.TXT\r\n@DEL C.C\0B.TXT\r\n"s,
       {},
       "",
       "\nA:\\>B.TXT\nBad command or file name\n",
       {{"A:\\A.TXT", std::nullopt}, {"A:\\B.TXT", "b"}, {"A:\\C.C", std::nullopt}},
       1},
      {"NUL lines and a last line without its end",
       "\0\r\n\0\0\n@ECHO ONE\0\r\n@ECHO TWO"s,
       {},
       "",
       "ONE\nTWO\n",
       {}},
  };
  for (const BatchCase& c : cases) CheckBatch(c);
}

TEST(Doscmd, BatchFileIsReadALineAtATime) {
  // Each line is read from the file as it is when the line's turn comes.
  BatchCase deleted{"a batch file that deletes itself",
                    "@ECHO one\r\n@DEL T.BAT\r\n@ECHO never\r\n",
                    {},
                    "",
                    "one\nBatch file missing\n",
                    {{"A:\\T.BAT", std::nullopt}},
                    1};
  CheckBatch(deleted);
  // C.C becomes the batch file: its second line stands where T.BAT's second line stood.
  dos::TempDrives drives("AB");
  SetUpFiles(drives);
  std::string copy = "@COPY C.C T.BAT\r\n";
  drives.WriteFile("A:\\T.BAT", copy + "@ECHO old\r\n");
  drives.WriteFile("A:\\C.C", "@REM" + std::string(copy.size() - 6, '-') + "\r\n@ECHO new\r\n");
  EXPECT_EQ(RunDoscmd({"/C", "A:\\T.BAT"}, "").output, "        1 file(s) copied\nnew\n");
}

// A program doscmd runs gets default handling of every signal, at each start, whatever
// doscmd itself was started with (ignored signals are inherited through exec); but for
// signals 32 and 33, the C library's own, which its posix_spawn leaves ignored.
TEST(Doscmd, EveryProgramStartsWithDefaultSignals) {
  dos::TempDrives drives("A");
  drives.WriteFile("A:\\SIGNALS",
                   "#!/bin/sh\nignored=$(sed -n 's/^SigIgn:\\t//p' /proc/$$/status)\n"
                   "printf 'SigIgn:\\t%016x\\n' $((0x$ignored & ~0x180000000)) >> \"$1\"\n");
  chmod(drives.Host("A:\\SIGNALS").c_str(), 0755);
  drives.WriteFile("A:\\T.BAT", "@SIGNALS A:\\OUT.TXT\r\n@SIGNALS A:\\OUT.TXT\r\n");
  auto oldHangUp = signal(SIGHUP, SIG_IGN);
  auto oldInterrupt = signal(SIGINT, SIG_IGN);
  DoscmdRun run = RunDoscmd({"/C", "A:\\T.BAT"}, "");
  signal(SIGHUP, oldHangUp);
  signal(SIGINT, oldInterrupt);
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(drives.ReadFile("A:\\OUT.TXT"),
            "SigIgn:\t0000000000000000\nSigIgn:\t0000000000000000\n");
}

// Batch files are code page 932 text (bytes from the cp932 codec); the terminal and the
// Linux names are UTF-8.
TEST(Doscmd, BatchTextInCodePage932) {
  dos::SavedEnvironment saved{"LC_ALL", "DOS_CODEPAGE"};
  setenv("LC_ALL", "C.UTF-8", 1);
  unsetenv("DOS_CODEPAGE");
  const std::string hyoji = "\x95\x5C\x8E\xA6";             // "表示"
  const std::string source = "\x83\x5C\x81\x5B\x83\x58.C";  // "ソース.C"
  const std::string hyo = "\x95\x5C";                       // "表"
  const BatchCase cases[] = {
      {"ECHO of double-byte text, behind the prompt too",
       "ECHO " + hyoji + "\r\n@ECHO %1\r\n",
       {"引数"},
       "",
       "\nA:\\>ECHO 表示\n表示\n引数\n",
       {}},
      {"COPY between double-byte names whose trail bytes are backslashes",
       "@COPY " + source + " " + hyo + ".C\r\n@COPY " + source + " SUB\\" + hyo + "\\\r\n",
       {},
       "",
       "        1 file(s) copied\n        1 file(s) copied\n",
       {{"A:\\表.C", "source"}, {"A:\\SUB\\表\\ソース.C", "source"}}},
      {"a trail byte 0x7C is no pipe; what goes into a file stays code page 932",
       "@ECHO \x83\x7C " + hyoji + "> OUT.TXT\r\n@TYPE OUT.TXT\r\n",
       {},
       "",
       "ポ 表示\n",
       {{"A:\\OUT.TXT", "\x83\x7C " + hyoji + "\n"}}},
      {"a target whose last byte is a trail 0x5C is a file, not a folder",
       "@COPY " + source + " " + hyo + "\r\n",
       {},
       "",
       "        1 file(s) copied\n",
       {{"A:\\表", "source"}}},
      {"a batch file of a double-byte name runs by its bare name",
       "@" + hyoji + " " + hyo + "\r\n",
       {},
       "",
       "found \xE8\xA1\xA8\n",  // "found 表"
       {}},
      {"CD into a double-byte folder",
       "CD SUB\\" + hyo + "\r\nCD\r\n",
       {},
       "",
       "\nA:\\>CD SUB\\表\n\nA:\\SUB\\表>CD\nA:\\SUB\\表\n",
       {}},
  };
  for (const BatchCase& c : cases) {
    CheckBatch(c, [](const dos::TempDrives& drives) {
      drives.WriteFile("A:\\ソース.C", "source");
      drives.MakeFolder("A:\\SUB\\表");
      drives.WriteFile("A:\\表示.BAT", "@ECHO found %1\r\n");
    });
  }
}

}  // namespace
