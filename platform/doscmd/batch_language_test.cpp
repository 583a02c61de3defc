// The batch language on the real doscmd: a table a command, with its messages.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <utime.h>

#include <regex>
#include <string>
#include <vector>

#include "platform/doscmd/doscmd_test_run.h"

namespace {

using namespace std::string_literals;
using doscmd::BatchCase;
using doscmd::binary;
using doscmd::CheckBatch;
using doscmd::DoscmdRun;
using doscmd::RunDoscmd;

// A row gives the name, the batch text, its parameters, the keyboard input and the expected
// output, then, where needed, the files expected afterwards (nullopt for one that must not exist),
// the expected status and extra files to lay down before the run.
void CheckAll(const std::vector<BatchCase>& cases) {
  for (const BatchCase& c : cases) CheckBatch(c);
}

// The digit printed names the condition that held, so a digit missing from the expected output is
// a condition that must be false. SUB itself prints no 8: a folder is found through its NUL, not
// by its bare name.
TEST(BatchLanguage, If) {
  // In the ERRORLEVEL row /bin/false leaves 1, so "1" holds, "2" does not and NOT 2 does; the ECHO
  // in between leaves the 1 alone, and 4 is printed. After /bin/true only level 0 holds, yet the
  // run's status is still 1, as it is in the last row, where a plain ECHO follows the errors. In
  // that last row %1 is empty, which leaves "IF ==x", a syntax error; the quotes around %2 in the
  // second row avoid just that.
  CheckAll({
      {"IF EXIST: files, wildcards, a folder's NUL, a trailing dot",
       "@IF EXIST A.TXT ECHO 1\r\n@IF EXIST NOPE.TXT ECHO 2\r\n@IF NOT EXIST NOPE.TXT ECHO 3\r\n"
       "@IF EXIST *.C ECHO 4\r\n@IF EXIST SUB\\NUL ECHO 5\r\n@IF EXIST NOSUB\\NUL ECHO 6\r\n"
       "@IF EXIST a.txt. ECHO 7\r\n@IF EXIST SUB ECHO 8\r\n",
       {},
       "",
       "1\n3\n4\n5\n7\n"},
      {"IF ==: case counts, quotes stand for an empty parameter",
       "@IF %1==x ECHO 1\r\n@IF %1==X ECHO 2\r\n@IF NOT %1==X ECHO 3\r\n"
       "@IF \"%2\"==\"\" ECHO 4\r\n@IF x == x ECHO 5\r\n@IF \"a b\"==\"a b\" ECHO 6\r\n",
       {"x"},
       "",
       "1\n3\n4\n5\n6\n"},
      {"IF ERRORLEVEL n: the last program's status is n or above",
       "@/bin/false\r\n@IF ERRORLEVEL 1 ECHO 1\r\n@IF ERRORLEVEL 2 ECHO 2\r\n"
       "@IF NOT ERRORLEVEL 2 ECHO 3\r\n@ECHO internal commands leave it\r\n"
       "@IF ERRORLEVEL 1 ECHO 4\r\n@/bin/true\r\n@IF ERRORLEVEL 1 ECHO 5\r\n"
       "@IF ERRORLEVEL 0 ECHO 6\r\n",
       {},
       "",
       "1\n3\ninternal commands leave it\n4\n6\n",
       {},
       1},
      {"malformed conditions",
       "@IF %1==x ECHO 1\r\n@IF EXIST\r\n@IF ERRORLEVEL x ECHO 2\r\n@IF a==a\r\n@IF a ECHO 3\r\n"
       "@ECHO after\r\n",
       {},
       "",
       "Syntax error\nSyntax error\nSyntax error\nSyntax error\nSyntax error\nafter\n",
       {},
       1},
  });
}

// LONGLABEL9 finds longlabel1 because both shorten to the same eight letters, LONGLABE, with case
// ignored. The label line may also be indented and carry more words after the name.
TEST(BatchLanguage, GotoAndShift) {
  // In the loop each SHIFT moves the parameters down one place, %0 included: after three of them
  // %1 is empty, which ends the loop, and %0 holds c, hence "done c". With ten parameters one
  // SHIFT puts the first in %0 and the tenth, which no single digit could reach before, in %9. A
  // missing label in SUBR.BAT lets the caller go on to "back", but the status is 1 all the same.
  CheckAll({
      {"GOTO: the first eight characters count, any case, a colon before the label",
       "@GOTO start\r\n@ECHO skipped\r\n:START\r\n@ECHO at start\r\n@GOTO :LONGLABEL9\r\n"
       "@ECHO skipped\r\n  :longlabel1 more words\r\n@ECHO long\r\n",
       {},
       "",
       "at start\nlong\n"},
      {"a loop over the parameters with SHIFT",
       "@ECHO OFF\r\n:LOOP\r\nIF \"%1\"==\"\" GOTO END\r\nECHO %1\r\nSHIFT\r\nGOTO LOOP\r\n"
       ":END\r\nECHO done %0\r\n",
       {"a", "b", "c"},
       "",
       "a\nb\nc\ndone c\n"},
      {"SHIFT brings in a tenth parameter",
       "@SHIFT\r\n@ECHO %0 %9\r\n",
       {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"},
       "",
       "1 10\n"},
      {"a missing label ends the batch file",
       "@GOTO NOWHERE\r\n@ECHO never\r\n",
       {},
       "",
       "Label not found\n",
       {},
       1},
      {"a missing label in a CALLed batch file ends that one only",
       "@CALL SUBR\r\n@ECHO back\r\n",
       {},
       "",
       "Label not found\nback\n",
       {},
       1,
       {{"A:\\SUBR.BAT", "@GOTO NOWHERE\r\n@ECHO never\r\n"}}},
  });
}

TEST(BatchLanguage, SetAndVariables) {
  // An unset variable is replaced by nothing, so [%NOPE%] gives []. SET X has no equals sign and
  // SET =1 no name, and both are syntax errors. The second row asks printenv, a separate program,
  // to show that the value reaches the environment of what the batch starts.
  CheckAll({
      {"SET NAME=VALUE, %NAME% in any case, SET NAME= removes it",
       "@SET flags=-O2 -g\r\n@ECHO [%FLAGS%] [%flags%] [%NOPE%]\r\n@SET FLAGS=\r\n"
       "@ECHO [%FLAGS%]\r\n@SET X\r\n@SET =1\r\n",
       {},
       "",
       "[-O2 -g] [-O2 -g] []\n[]\nSyntax error\nSyntax error\n",
       {},
       1},
      {"every program started gets the variables",
       "@SET GREETING=hi there\r\n@/usr/bin/printenv GREETING\r\n",
       {},
       "",
       "hi there\n"},
      {"a lone % is dropped, %% is %",
       "@ECHO 100% done\r\n@ECHO 50%%\r\n",
       {},
       "",
       "100 done\n50%\n"},
  });
  // SET alone lists the environment, NAME=VALUE a line.
  dos::TempDrives drives("A");
  // The listing goes through a file and TYPE. Only two of its lines are looked for, as the rest
  // depends on the environment the test was started in.
  drives.WriteFile("A:\\T.BAT", "@SET ZZ_SHOWN=1\r\n@SET > ENV.TXT\r\n@TYPE ENV.TXT\r\n");
  DoscmdRun run = RunDoscmd({"/C", "A:\\T.BAT"}, "");
  EXPECT_NE(run.output.find("\nZZ_SHOWN=1\n"), std::string::npos) << run.output;
  // The batch never sets DOS_DRIVES, so finding it shows that SET lists inherited variables too.
  EXPECT_NE(run.output.find("DOS_DRIVES=A="), std::string::npos) << run.output;
}

TEST(BatchLanguage, Call) {
  // SUBR.BAT's second line has no @, so it is shown after a blank line and the prompt before it
  // turns ECHO off. Back in the caller, %0 and %1 are its own again, and "ECHO shown" appears both
  // as a command and as output, which proves that ECHO is on once more. A bare CALL prints nothing
  // and is no error.
  CheckAll({
      {"CALL comes back; the called file's ECHO OFF ends with it",
       "@CALL SUBR one\r\n@ECHO back %0 %1\r\nECHO shown\r\n",
       {"x"},
       "",
       "sub SUBR one\n\nA:\\>ECHO OFF\nback A:\\T.BAT x\n\nA:\\>ECHO shown\nshown\n",
       {},
       0,
       {{"A:\\SUBR.BAT", "@ECHO sub %0 %1\r\nECHO OFF\r\n"}}},
      {"CALL of a program runs it", "@CALL /bin/echo hi\r\n@CALL\r\n", {}, "", "hi\n"},
  });
}

// A wildcard that matches nothing, such as SUB\*.* here, adds no round to the loop and no message,
// and a comma separates words as a blank does. The last output, "xy", is two TYPEs of one-byte
// files with no line end between them.
TEST(BatchLanguage, For) {
  // An @ before FOR hides the FOR line only: each command it makes is still shown with the prompt
  // unless it has an @ of its own. The malformed lines lack, in order, the parentheses, IN, DO
  // and, in the fifth, the percent signs; the fourth is well formed but nests a second FOR, which
  // has its own message.
  CheckAll({
      {"FOR over words and wildcards",
       "@ECHO OFF\r\nFOR %%F IN (*.TXT SUB\\*.* x,y) DO ECHO %%F\r\n"
       "FOR %%F IN (B:\\DATA\\?.TMP) DO TYPE %%F\r\n",
       {},
       "",
       "A.TXT\nB.TXT\nx\ny\nxy"},
      {"each command is shown when ECHO is on, unless it begins with @",
       "@FOR %%F IN (a b) DO ECHO %%F\r\n@FOR %%F IN (c) DO @ECHO %%F\r\n",
       {},
       "",
       "\nA:\\>ECHO a\na\n\nA:\\>ECHO b\nb\nc\n"},
      {"FOR with CALL runs the batch file for each",
       "@ECHO OFF\r\nFOR %%F IN (1 2) DO CALL NEXT %%F\r\nECHO end\r\n",
       {},
       "",
       "next 1 NEXT\nnext 2 NEXT\nend\n"},
      {"malformed FOR lines",
       "@FOR %%F IN a DO ECHO\r\n@FOR %%F (a) DO ECHO\r\n@FOR %%F IN (a) ECHO\r\n"
       "@FOR %%F IN (a) DO FOR %%G IN (b) DO ECHO\r\n@FOR F IN (a) DO ECHO\r\n",
       {},
       "",
       "Syntax error\nSyntax error\nSyntax error\nFOR cannot be nested\nSyntax error\n",
       {},
       1},
  });
}

// Expected bytes that contain a NUL need the s suffix: as a plain literal the string would end at
// the NUL and the check would compare too little.
TEST(BatchLanguage, TypeFoldersScreen) {
  // In the MD and RD row the three "Invalid path" messages belong to the second RD SUB, to
  // B:\DATA, which still holds files, and to A.TXT, which is no folder. RD \SUB2 is refused while
  // SUB2 is the current folder and works after CD .. has left it. CLS sends the terminal sequences
  // that move the cursor home and erase the screen.
  CheckAll({
      {"TYPE shows the bytes up to a Ctrl-Z",
       "@TYPE IN.BIN\r\n@TYPE a.txt.\r\n",
       {},
       "",
       "\0\r\na"s},
      {"TYPE errors",
       "@TYPE NOPE.TXT\r\n@TYPE\r\n@TYPE *.TXT\r\n@TYPE A.TXT B.TXT\r\n@TYPE SUB\r\n",
       {},
       "",
       "File not found\nRequired parameter missing\nFile not found\nToo many parameters\n"
       "File not found\n",
       {},
       1},
      {"MD and RD",
       "@MD NEW\r\n@IF EXIST NEW\\NUL ECHO made\r\n@MD NEW\r\n@MD B:\\NONE\\IN\r\n@MD\r\n"
       "@RD SUB\r\n@RD SUB\r\n@RD B:\\DATA\r\n@RD A.TXT\r\n@MKDIR B:\\TWO\r\n@RMDIR B:\\TWO\r\n"
       "@IF NOT EXIST B:\\TWO\\NUL ECHO gone\r\n@MD SUB2\r\n@CD SUB2\r\n@RD \\SUB2\r\n@CD "
       "..\r\n@RD SUB2\r\n",
       {},
       "",
       "made\nUnable to create directory\nUnable to create directory\n"
       "Required parameter missing\n"
       "Invalid path, not directory,\nor directory not empty\n"
       "Invalid path, not directory,\nor directory not empty\n"
       "Invalid path, not directory,\nor directory not empty\ngone\n"
       "Attempt to remove current directory - A:\\SUB2\n",
       {{"A:\\SUB", std::nullopt}, {"B:\\DATA\\KEEP.TXT", "k"}, {"A:\\SUB2", std::nullopt}},
       1},
      {"CLS and VER", "@CLS\r\n@VER\r\n", {}, "", "\x1b[H\x1b[2J\nMS-DOS Version 5.00\n\n"},
  });
}

// DIR's listing, with every time set to 8 January 1991, 15:04 (TZ=UTC), and the free
// bytes, which the disk decides, left out.
std::string DirListing(const std::string& command,
                       const std::function<void(const dos::TempDrives&)>& prepare = nullptr) {
  dos::TempDrives drives("AB");
  doscmd::SetUpFiles(drives);
  if (prepare) prepare(drives);
  // DIR shows local time, so the zone is fixed to make 15:04 come out as 3:04p on every machine.
  setenv("TZ", "UTC0", 1);
  struct utimbuf when = {663347040, 663347040};
  for (const char* path : {"B:\\", "B:\\DATA", "B:\\DATA\\X.TMP", "B:\\DATA\\Y.TMP",
                           "B:\\DATA\\KEEP.TXT", "B:\\backup"}) {
    // The times are set once the files are in place, because a new entry changes the time of its
    // folder. T.BAT is written later, but on drive A, which leaves B's times alone.
    utime(drives.Host(path).c_str(), &when);
  }
  drives.WriteFile("A:\\T.BAT", "@" + command + "\r\n");
  // The keys answer the pauses of DIR /P; a listing without pauses leaves them unread.
  DoscmdRun run = RunDoscmd({"/C", "A:\\T.BAT"}, std::string(10, 'k'));
  unsetenv("TZ");
  return std::regex_replace(run.output, std::regex(" +[0-9]+ bytes free"), " N bytes free");
}

TEST(BatchLanguage, Dir) {
  const std::string header = "\n Volume in drive B has no label\n Directory of B:\\DATA\n\n";
  // The count of 5 takes in "." and ".." beside the three files, while the 3 bytes are those of
  // the files, one each.
  EXPECT_EQ(DirListing("DIR B:\\DATA"), header +
                                            ".            <DIR>     01-08-91   3:04p\n"
                                            "..           <DIR>     01-08-91   3:04p\n"
                                            "KEEP     TXT         1 01-08-91   3:04p\n"
                                            "X        TMP         1 01-08-91   3:04p\n"
                                            "Y        TMP         1 01-08-91   3:04p\n"
                                            "        5 file(s)          3 bytes\n"
                                            " N bytes free\n");
  // Each name but the last is padded to 16 columns: "[.]" gets 13 blanks and "KEEP.TXT" 8.
  EXPECT_EQ(DirListing("DIR B:\\DATA /W"),
            header +
                "[.]             [..]            KEEP.TXT        X.TMP           Y.TMP\n"
                "        5 file(s)          3 bytes\n N bytes free\n");
  // A name without an extension matches any extension, so X finds X.TMP.
  EXPECT_EQ(DirListing("DIR B:\\DATA\\X"), header +
                                               "X        TMP         1 01-08-91   3:04p\n"
                                               "        1 file(s)          1 bytes\n"
                                               " N bytes free\n");
  EXPECT_EQ(DirListing("DIR B:\\DATA\\*.XYZ"), header + "File not found\n");
  EXPECT_EQ(DirListing("DIR /X"), "Invalid switch - /X\n");
  // /P waits after each 23 lines and goes on with the name of the folder.
  std::string paged = DirListing("DIR /P B:\\MANY", [](const dos::TempDrives& drives) {
    // Thirty files make 38 lines: 4 of heading, 32 entries with "." and "..", and 2 of totals.
    // That is enough for one pause after 23 lines, and the 15 left over are too few for a second.
    for (int i = 0; i < 30; ++i) drives.WriteFile(("B:\\MANY\\F" + std::to_string(i)).c_str(), "");
  });
  size_t question = paged.find("Press any key to continue . . .\n\n(continuing B:\\MANY)\n");
  ASSERT_NE(question, std::string::npos) << paged;
  EXPECT_EQ(std::count(paged.begin(), paged.begin() + question, '\n'), 23) << paged;
  EXPECT_EQ(paged.find("Press any key", question + 1), std::string::npos) << paged;
}

// A plain copy of one file prints only the count; names are listed when files are joined or a
// wildcard chose them. The count is of files written, so joining three gives 1.
TEST(BatchLanguage, Copy) {
  // Joining works as text unless /B is given: A.TXT, B.TXT and IN.BIN up to its Ctrl-Z give "ab",
  // a NUL, CR and LF, and one new Ctrl-Z closes the result. With /B the bytes of IN.BIN are taken
  // whole and no mark is added. Where the target folder holds a.txt, copying to A.TXT must fill
  // that entry: a second one differing only in case would be two files to Linux but one name to
  // DOS. In "COPY A.TXT ," the comma is a separator, so no target is left and the file would land
  // on itself.
  CheckAll({
      {"joined with +, as text: each up to its Ctrl-Z, a Ctrl-Z at the end",
       "@COPY A.TXT+B.TXT+IN.BIN J.TXT\r\n",
       {},
       "",
       "A.TXT\nB.TXT\nIN.BIN\n        1 file(s) copied\n",
       {{"A:\\J.TXT", "ab\0\r\n\x1a"s}}},
      {"/B joins whole",
       "@COPY /B A.TXT+IN.BIN J.BIN\r\n",
       {},
       "",
       "A.TXT\nIN.BIN\n        1 file(s) copied\n",
       {{"A:\\J.BIN", "a" + binary}}},
      {"A+B appends to A",
       "@COPY A.TXT+B.TXT\r\n",
       {},
       "",
       "A.TXT\nB.TXT\n        1 file(s) copied\n",
       {{"A:\\A.TXT", "ab\x1a"}}},
      {"/A on one file: up to its Ctrl-Z, and one at the end",
       "@COPY /A IN.BIN T1.TXT\r\n",
       {},
       "",
       "        1 file(s) copied\n",
       {{"A:\\T1.TXT", "\0\r\n\x1a"s}}},
      {"wildcards into a folder",
       "@COPY *.TXT B:\\BACKUP\r\n",
       {},
       "",
       "A.TXT\nB.TXT\n        2 file(s) copied\n",
       {{"B:\\backup\\A.TXT", "a"}, {"B:\\backup\\B.TXT", "b"}}},
      {"a wildcard onto one file joins",
       "@COPY B:\\DATA\\*.TMP ALL.TXT\r\n",
       {},
       "",
       "B:\\DATA\\X.TMP\nB:\\DATA\\Y.TMP\n        1 file(s) copied\n",
       {{"A:\\ALL.TXT", "xy\x1a"}}},
      {"a wildcard target",
       "@COPY *.TXT *.BAK\r\n",
       {},
       "",
       "A.TXT\nB.TXT\n        2 file(s) copied\n",
       {{"A:\\A.BAK", "a"}, {"A:\\B.BAK", "b"}}},
      {"wildcards matching nothing",
       "@COPY *.XYZ B:\\\r\n@COPY A.TXT+*.XYZ C.TXT\r\n",
       {},
       "",
       "File not found\n        0 file(s) copied\nA.TXT\n        1 file(s) copied\n",
       {{"A:\\C.TXT", "a\x1a"}},
       1},
      {"onto a name another case holds in the target folder",
       "@COPY A.TXT SUB\r\n@COPY B.TXT sub\\A.TXT\r\n",
       {},
       "",
       "        1 file(s) copied\n        1 file(s) copied\n",
       {{"A:\\SUB\\a.txt", "b"}, {"A:\\SUB\\A.TXT", std::nullopt}},
       0,
       {{"A:\\SUB\\a.txt", "old"}}},
      {"a name ending in a dot is the name without it",
       "@COPY A.TXT NEW.\r\n@REN B.TXT README.\r\n@CD SUB.\r\n@CD\r\n@DEL ..\\C.C.\r\n",
       {},
       "",
       "        1 file(s) copied\nA:\\SUB\n",
       {{"A:\\NEW", "a"},
        {"A:\\NEW.", std::nullopt},
        {"A:\\README", "b"},
        {"A:\\README.", std::nullopt},
        {"A:\\C.C", std::nullopt}}},
      {"quotes are no part of DOS names; , ; = separate parameters",
       "@COPY A.TXT \"Q.TXT\"\r\n@COPY A.TXT ,\r\n@COPY A.TXT;B:\\\r\n@COPY=C.C=B:\\\r\n",
       {},
       "",
       "File creation error\n        0 file(s) copied\n"
       "File cannot be copied onto itself\n        0 file(s) copied\n"
       "        1 file(s) copied\n        1 file(s) copied\n",
       {{"A:\\\"Q.TXT\"", std::nullopt},
        {"A:\\,", std::nullopt},
        {"B:\\A.TXT", "a"},
        {"B:\\C.C", "c"}},
       1},
      {"COPY errors",
       "@COPY\r\n@COPY A.TXT B.TXT C.TXT\r\n@COPY A.TXT /X\r\n",
       {},
       "",
       "Required parameter missing\nToo many parameters\nInvalid switch - /X\n",
       {},
       1},
  });
}

TEST(BatchLanguage, RenameAndDelete) {
  // For C.C and the pattern ?X.*, the ? keeps the C, X is added and * keeps the extension, giving
  // CX.C; "*." keeps the name and drops the extension, so IN.BIN becomes IN. In the error rows the
  // files are checked as well, because a refused command must change nothing. The CD that ends the
  // last row prints A:\, which shows that the refused CD /D did not move.
  CheckAll({
      {"REN with wildcards keeps what they stand for",
       "@REN *.TXT *.OLD\r\n@REN C.C ?X.*\r\n@REN IN.BIN *.\r\n",
       {},
       "",
       "",
       {{"A:\\A.OLD", "a"},
        {"A:\\B.OLD", "b"},
        {"A:\\A.TXT", std::nullopt},
        {"A:\\CX.C", "c"},
        {"A:\\IN", binary}}},
      {"REN with wildcards never replaces a file",
       "@REN *.TXT A.TXT\r\n@REN NONE*.* X\r\n",
       {},
       "",
       "Duplicate file name or file not found\nDuplicate file name or file not found\n",
       {{"A:\\A.TXT", "a"}, {"A:\\B.TXT", "b"}},
       1},
      {"REN errors",
       "@REN A.TXT\r\n@REN A.TXT B C\r\n@REN A.TXT SUB\\B\r\n",
       {},
       "",
       "Required parameter missing\nToo many parameters\nInvalid parameter\n",
       {},
       1},
      {"DEL errors",
       "@DEL\r\n@DEL A.TXT B.TXT\r\n@DEL /P A.TXT\r\n",
       {},
       "",
       "Required parameter missing\nToo many parameters\nInvalid switch - /P\n",
       {{"A:\\A.TXT", "a"}},
       1},
      {"switches that are not supported are named",
       "@REN /X A.TXT B.TXT\r\n@TYPE A.TXT /Q\r\n@MD /S NEW\r\n@RD SUB /S\r\n@CD /D SUB\r\n"
       "@CD\r\n",
       {},
       "",
       "Invalid switch - /X\nInvalid switch - /Q\nInvalid switch - /S\nInvalid switch - /S\n"
       "Invalid switch - /D\nA:\\\n",
       {{"A:\\A.TXT", "a"}, {"A:\\NEW", std::nullopt}},
       1},
  });
}

// Messages of internal commands go to standard output, so a redirection catches them: "Invalid
// switch - /X" ends up in D.TXT, and the screen stays empty while the status is still 1.
TEST(BatchLanguage, RedirectionAndPipes) {
  // "ECHO hi > E.TXT" writes the blank before the sign, while "there>>" has none to write. NUL is
  // the device with an extension too, so nul.txt swallows the message of DEL and no file appears.
  // For >>, Z.TXT ends in a Ctrl-Z, which the new text replaces; IN.BIN keeps all its bytes and
  // gets "n" after them. A program whose input file is missing prints nothing of its own, only the
  // message.
  CheckAll({
      {"> makes a file, >> adds to it, < reads one; the blank before > stays",
       "@ECHO hi > E.TXT\r\n@ECHO there>>E.TXT\r\n@/bin/cat < E.TXT\r\n",
       {},
       "",
       "hi \nthere\n",
       {{"A:\\E.TXT", "hi \nthere\n"}}},
      {"programs and internal commands, DOS and Linux paths",
       "@/bin/echo x > B:\\P.TXT\r\n@DIR /X >B:\\D.TXT\r\n@/bin/cat <B:\\P.TXT >>B:\\D.TXT\r\n",
       {},
       "",
       "",
       {{"B:\\P.TXT", "x\n"}, {"B:\\D.TXT", "Invalid switch - /X\nx\n"}},
       1},
      {"pipes: internal command into program, program into program",
       "@ECHO one | /usr/bin/tr a-z A-Z\r\n@TYPE A.TXT|/bin/cat|/usr/bin/wc -c\r\n"
       "@/bin/echo two | /bin/cat > B:\\PIPED.TXT\r\n",
       {},
       "",
       "ONE \n1\n",
       {{"B:\\PIPED.TXT", "two\n"}}},
      {"the devices NUL and CON",
       "@ECHO gone > NUL\r\n@ECHO shown > CON\r\n@DEL NOPE.TXT > nul.txt\r\n",
       {},
       "",
       "shown \n",
       {{"A:\\NUL", std::nullopt}},
       1},
      {"a redirection that cannot be made",
       "@ECHO x >\r\n@/bin/cat < NOPE.TXT\r\n@ECHO x > Q:\\X.TXT\r\n@ECHO x > NOFOLDER\\X.TXT\r\n",
       {},
       "",
       "Syntax error\nFile not found\nFile creation error\nFile creation error\n",
       {},
       1},
      {">> onto a text file that ends with a Ctrl-Z writes over the mark",
       "@ECHO y>>Z.TXT\r\n@ECHO n>>IN.BIN\r\n",
       {},
       "",
       "",
       {{"A:\\Z.TXT", "x\ny\n"}, {"A:\\IN.BIN", binary + "n\n"}},
       0,
       {{"A:\\Z.TXT", "x\n\x1a"}}},
      {"an IF's output redirected",
       "@IF EXIST A.TXT ECHO yes > Y.TXT\r\n",
       {},
       "",
       "",
       {{"A:\\Y.TXT", "yes \n"}}},
      {"a CALLed batch file's output redirected",
       "@CALL NEXT 1 > N.TXT\r\n",
       {},
       "",
       "",
       {{"A:\\N.TXT", "next 1 NEXT\n"}}},
  });
}

TEST(BatchLanguage, UnknownWordsAreNamed) {
  // PROMPT is treated like any unknown word: the message appears and the next line still runs,
  // with the status telling of the failure.
  CheckAll({
      {"a word that is no command and no program",
       "@PROMPT $P$G\r\n@ECHO after\r\n",
       {},
       "",
       "Bad command or file name\nafter\n",
       {},
       1},
  });
}

// Ctrl-C (a SIGINT, here from a program in the batch) asks between two lines.
TEST(BatchLanguage, CtrlCAsksToTerminate) {
  auto interrupting = [](const dos::TempDrives& drives) {
    // $PPID is the process that started the script, so the signal reaches the doscmd running the
    // batch.
    drives.WriteFile("A:\\INT", "#!/bin/sh\nkill -INT $PPID\n");
    // Without the execute bit the script could not be started as a program.
    chmod(drives.Host("A:\\INT").c_str(), 0755);
  };
  const std::string asked = "\nTerminate batch job (Y/N)?";
  // An accepted key is echoed after the question as it was typed, in either case. In the third row
  // x is neither accepted nor shown, so the question comes twice and only then "n". When the input
  // ends there is no key to echo: a line end follows and the batch stops as after Y, with status
  // 1. In the last row one Y ends SUBR.BAT and its caller, so neither "never" is printed.
  BatchCase cases[] = {
      {"N goes on", "@INT\r\n@ECHO after\r\n", {}, "n", asked + "n\nafter\n"},
      {"Y ends it", "@INT\r\n@ECHO never\r\n", {}, "Y", asked + "Y\n", {}, 1},
      {"other keys ask again", "@INT\r\n@ECHO after\r\n", {}, "xn", asked + asked + "n\nafter\n"},
      {"the end of the input ends it", "@INT\r\n@ECHO never\r\n", {}, "", asked + "\n", {}, 1},
      {"Y ends every batch file running",
       "@CALL SUBR\r\n@ECHO never\r\n",
       {},
       "y",
       asked + "y\n",
       {},
       1,
       {{"A:\\SUBR.BAT", "@INT\r\n@ECHO never\r\n"}}},
  };
  for (const BatchCase& c : cases) CheckBatch(c, interrupting);
}

// The prompt, fed from a pipe: the lines typed there run until EXIT or the input's end.
TEST(BatchLanguage, Prompt) {
  dos::TempDrives drives("AB");
  doscmd::SetUpFiles(drives);
  drives.WriteFile("A:\\NEXT.BAT", "@ECHO next %1 %0\r\n");
  // What is typed comes from a pipe and is not echoed, so output follows the prompt directly, as
  // in "A:\>hi". After the blank line in the first row the prompt returns without an empty line
  // before it. With ECHO OFF the empty line before each command stays and only the prompt's text
  // is gone. The end of the input adds a line end after the last prompt, which EXIT does not.
  struct Case {
    const char* name;
    std::string input;
    std::string output;
  } cases[] = {
      {"commands, a blank line, EXIT", "ECHO hi\nCD SUB\n\nEXIT\nECHO never\n",
       "\nA:\\>hi\n\nA:\\>\nA:\\SUB>A:\\SUB>"},
      {"a batch file runs to its end and the prompt comes back", "NEXT a\r\nexit\n",
       "\nA:\\>next a NEXT\n\nA:\\>"},
      {"variables are not replaced at the prompt; ECHO OFF hides the prompt",
       "ECHO %PATH% 1%\nECHO OFF\nECHO x\nECHO ON\n", "\nA:\\>%PATH% 1%\n\nA:\\>\nx\n\n\nA:\\>\n"},
      {"redirection and pipes", "ECHO hi>B:\\E.TXT\nTYPE B:\\E.TXT | /bin/cat\nEXIT\n",
       "\nA:\\>\nA:\\>hi\n\nA:\\>"},
      {"the end of the input ends the prompt", "ECHO x", "\nA:\\>x\n\nA:\\>\n"},
  };
  for (const Case& c : cases) {
    // Each row starts doscmd afresh, so a CD or ECHO OFF in one does not reach the next; files on
    // the drives do remain.
    DoscmdRun run = RunDoscmd({}, c.input);
    EXPECT_EQ(run.output, c.output) << c.name;
    EXPECT_EQ(run.status, 0) << c.name;
  }
}

}  // namespace
