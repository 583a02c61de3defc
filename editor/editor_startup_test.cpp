/*
 * Checks how the editor starts: from the command line to a file name, from the program file to the
 * editor's own command, and from the project file or the defaults to the first record. The
 * functions pass their results on through the globals projectFileName, editorPath and
 * projectDefinition. RunEditor calls them in that order, so a test that calls
 * LoadProjectOrDefaults alone first sets the two names itself. Temporary drives hold the files and
 * a ScriptedSession supplies the keys, which lets the last tests play whole runs down to the exit
 * status.
 */
#include "editor/editor_startup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "editor/editor_state.h"
#include "editor/editor_test_support.h"
#include "platform/dos/temp_drives.h"
#include "platform/dos/test_helpers.h"
#include "project/project_definition.h"
#include "project/project_reader.h"

namespace editor {
namespace {

using project::GeneralField;
using project::ProductItem;
using screen::Ctrl;
using screen::KeyDown;

// Points into the live record, so it has to be called again after a load to be sure of the present
// text.
const char* ProfileEditor() {
  return projectDefinition.item(ProductItem::ProfileEditor);
}
const char* DosPrompt() {
  return projectDefinition.field(GeneralField::dosPrompt);
}

// Puts a program name in front, because TakeCommandLine starts reading at index 1. It passes no
// err, so a test that wants the reason for a refusal has to make the call itself.
int TakeWords(std::vector<const char*> words) {
  words.insert(words.begin(), "talvo");
  return TakeCommandLine(static_cast<int>(words.size()), words.data());
}

TEST(TakeCommandLine, OptionsAreSkippedAndTheLastFileWordWins) {
  struct Case {
    std::vector<const char*> words;
    const char* fileName;
  };
  // The first "--" is taken as the end of the options and a second one is a file word: "--", "--"
  // gives the name "--", while in A.PRO, "--", "--", B.PRO the last word still wins. A lone "-" is
  // skipped as an option before "--" and is a name behind it. An empty word counts as none.
  const std::vector<Case> cases = {
      {{}, "TEST.PRO"},
      {{"-T", "OTHER.PRO"}, "OTHER.PRO"},
      {{"-T"}, "TEST.PRO"},
      {{"A.PRO", "B.PRO"}, "B.PRO"},
      {{"A.PRO", "-X", "-"}, "A.PRO"},
      {{""}, "TEST.PRO"},
      {{"C:\\PROJ\\SAMPLE.PRO"}, "C:\\PROJ\\SAMPLE.PRO"},
      {{"--", "-X.PRO"}, "-X.PRO"},
      {{"-T", "--", "--help", "-"}, "-"},
      {{"A.PRO", "--", "--", "B.PRO"}, "B.PRO"},
      {{"--", "--"}, "--"},
      {{"A.PRO", "--"}, "A.PRO"},
  };
  for (const Case& c : cases) {
    // back() on an empty vector is undefined, hence the separate text for the row without words.
    std::string shown = c.words.empty() ? "(none)" : c.words.back();
    EXPECT_EQ(TakeWords(c.words), 1) << shown;
    EXPECT_STREQ(projectFileName, c.fileName) << shown;
  }
}

// Edit Project hands TALVO the host path of C:\WORK\X.PRO; it shows and keeps the DOS
// form, but only where that form leads back to the same file.
TEST(TakeCommandLine, ALinuxPathOnAMappedDriveTakesItsDosForm) {
  dos::TempDrives drives("CD");
  drives.MakeFolder("C:\\WORK");
  std::string c = drives.Root('C');
  // Made through the host path, since in a DOS path the backslash would separate two names.
  ASSERT_EQ(0, mkdir((c + "/x\\y").c_str(), 0755));
  std::string longName = c + "/" + std::string(240, 'L') + ".PRO";
  // Words that do not begin with a slash are never turned into another path, which is why the last
  // two rows come back unchanged. For the others the DOS form is taken if both forms lead to the
  // same host path.
  const struct {
    std::string word;
    std::string fileName;
  } cases[] = {
      {c + "/WORK/X.PRO", "C:\\WORK\\X.PRO"},
      {c + "/WORK/new.pro", "C:\\WORK\\new.pro"},  // a new file
      {c + "/work/X.PRO", c + "/work/X.PRO"},      // C:\WORK\X.PRO is another file
      {drives.Root('D') + "/Y.PRO", "D:\\Y.PRO"},
      {c + "/x\\y/X.PRO", c + "/x\\y/X.PRO"},    // no faithful DOS form
      {"/usr/share/X.PRO", "/usr/share/X.PRO"},  // on Z:
      {"/nonexistent-folder/X.PRO", "/nonexistent-folder/X.PRO"},
      {"WORK/X.PRO", "WORK/X.PRO"},
      {"C:WORK\\X.PRO", "C:WORK\\X.PRO"},
  };
  for (const auto& t : cases) {
    EXPECT_EQ(TakeWords({t.word.c_str()}), 1) << t.word;
    EXPECT_EQ(std::string(projectFileName), t.fileName) << t.word;
  }
  EXPECT_EQ(TakeWords({longName.c_str()}), 1) << "a Linux path too long, its DOS form not";
  EXPECT_EQ(std::string(projectFileName), "C:\\" + std::string(240, 'L') + ".PRO");
}

// The words are in the locale's encoding (UTF-8 in the tests); a DOS name is kept in code
// page 932, which lacks some characters; a Linux path stays as the host names it.
TEST(TakeCommandLine, NamesInTheCodePage) {
  // The two kanji shrink from six bytes to four, and the trail byte 0x5C must survive although it
  // equals a backslash. The last word skips the conversion because it begins with a slash, so its
  // UTF-8 bytes stay.
  const struct {
    const char* word;
    const char* fileName;
  } cases[] = {
      {"\xE8\xA1\xA8\xE7\xA4\xBA.PRO", "\x95\x5C\x8E\xA6.PRO"},        // 表示.PRO
      {"C:\\\xE3\x82\xBD.PRO", "C:\\\x83\x5C.PRO"},                    // C:\ソ.PRO
      {"/usr/share/\xE8\xA1\xA8.PRO", "/usr/share/\xE8\xA1\xA8.PRO"},  // a Linux path on Z:
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TakeWords({c.word}), 1) << c.word;
    EXPECT_STREQ(projectFileName, c.fileName) << c.word;
  }
  std::string err;
  const char* words[] = {"talvo", "caf\xC3\xA9.PRO"};  // code page 932 has no e acute
  EXPECT_EQ(TakeCommandLine(2, words, &err), -1);
  // The name is cleared before the words are read, so a refusal does not leave the file of an
  // earlier call in place.
  EXPECT_STREQ(projectFileName, "");
  // Asks for the word in front of the reason and leaves the wording of the reason open.
  EXPECT_NE(err.find("caf\xC3\xA9.PRO: "), std::string::npos) << err;
}

TEST(TakeCommandLine, RefusesANameTooLongToHold) {
  std::string longName(300, 'N');
  EXPECT_EQ(TakeWords({longName.c_str()}), 0);
  EXPECT_STREQ(projectFileName, "");
  // The longest name that fits, as one byte is needed for the closing zero.
  std::string longest(PathSize - 1, 'N');
  EXPECT_EQ(TakeWords({longest.c_str()}), 1);
  EXPECT_EQ(projectFileName, longest);
}

TEST(SetEditorPath, DosPathOfTheProgramFileWithPifBehind) {
  // Only A: is mapped, so a program outside its folder gets a path on Z:.
  dos::TempDrives drives("A");
  SetEditorPath("/usr/local/bin/talvo", "talvo");
  EXPECT_STREQ(editorPath, "Z:\\usr\\local\\bin\\talvo.PIF");
  SetEditorPath((drives.Root('A') + "/BIN/talvo").c_str(), "talvo");
  EXPECT_STREQ(editorPath, "A:\\BIN\\talvo.PIF");
  // Without a program file the fallback is taken as it stands, with no .PIF behind it.
  SetEditorPath("", "./talvo");
  EXPECT_STREQ(editorPath, "./talvo");
  // A command cut to fit the PROfile Editor item would start nothing.
  std::string deep = "/" + std::string(130, 'd') + "/talvo";
  // Z: and the 137 characters of the path make 139, and .PIF makes 143, more than the item holds.
  SetEditorPath(deep.c_str(), "talvo");
  EXPECT_STREQ(editorPath, "talvo");
}

TEST(LoadProjectOrDefaults, NewFileTakesTheFirstCommandInterpreterFound) {
  struct Case {
    const char* drives;
    std::vector<const char*> files;
    const char* dosPrompt;
  };
  // A: is asked before C:, and the prompt gets the spelling of the built-in list, not that of the
  // file: command.com on A: still gives A:\COMMAND.COM.
  const std::vector<Case> cases = {
      {"AC", {"A:\\COMMAND.COM", "C:\\COMMAND.COM"}, "A:\\COMMAND.COM"},
      {"AC", {"C:\\COMMAND.COM"}, "C:\\COMMAND.COM"},
      {"AC", {"A:\\COMMAND.COM"}, "A:\\COMMAND.COM"},
      {"AC", {}, "DOSCMD.PIF"},                        // none: doscmd's prompt
      {"C", {"C:\\COMMAND.COM"}, "C:\\COMMAND.COM"},   // A: not mapped
      {"AC", {"A:\\command.com"}, "A:\\COMMAND.COM"},  // found without regard to case
  };
  for (const Case& c : cases) {
    dos::TempDrives drives(c.drives);
    for (const char* file : c.files) drives.WriteFile(file, "");
    ScriptedSession session({});
    // Stands in for TakeCommandLine and SetEditorPath, which fill these two names in a full start.
    std::strcpy(projectFileName, "NEW.PRO");
    std::strcpy(editorPath, "Z:\\BIN\\talvo.PIF");
    testing::internal::CaptureStdout();
    std::string err;
    EXPECT_TRUE(LoadProjectOrDefaults("PreRead Project Define File", &err)) << err;
    // The message belongs to a successful read, so a new file prints nothing.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.drives << " " << c.files.size();
    EXPECT_STREQ(DosPrompt(), c.dosPrompt) << c.drives << " " << c.files.size();
    EXPECT_STREQ(ProfileEditor(), "Z:\\BIN\\talvo.PIF");
    EXPECT_EQ(drives.ReadFile("A:\\NEW.PRO"), "");  // nothing is created
  }
}

TEST(LoadProjectOrDefaults, ExistingFileKeepsOnlyANonEmptyProfileEditor) {
  struct Case {
    const char* file;
    const char* profileEditor;
  };
  // The first two files leave the item empty, once by having no +P line and once by an empty one,
  // and both end up with editorPath. The third shows that a stored editor is kept.
  const std::vector<Case> cases = {
      {"-NSAMPLE\r\n", "Z:\\BIN\\talvo.PIF"},
      {"-NSAMPLE\r\n+P\r\n", "Z:\\BIN\\talvo.PIF"},
      {"-NSAMPLE\r\n+PMYEDIT.EXE\r\n", "MYEDIT.EXE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    dos::TempDrives drives("A");
    // Gives the new-file defaults an interpreter to find, so that the empty prompt below proves
    // they were not applied.
    drives.WriteFile("A:\\COMMAND.COM", "");
    drives.WriteFile("A:\\SAMPLE.PRO", c.file);
    ScriptedSession session({});
    std::strcpy(projectFileName, "SAMPLE.PRO");
    std::strcpy(editorPath, "Z:\\BIN\\talvo.PIF");
    testing::internal::CaptureStdout();
    std::string err;
    EXPECT_TRUE(LoadProjectOrDefaults("PreRead Project Define File", &err)) << err;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "PreRead Project Define File\n");
    EXPECT_STREQ(projectDefinition.field(GeneralField::projectName), "SAMPLE");
    EXPECT_STREQ(ProfileEditor(), c.profileEditor);
    EXPECT_STREQ(DosPrompt(), "");  // no new-file default for an existing file
  }
}

TEST(LoadProjectOrDefaults, DotNamedFileIsReadNotTakenForNew) {
  dos::TempDrives drives("A");
  // If a name with a leading dot were overlooked, the project would count as new and a later save
  // would replace the file. The name is asked for in capitals to show that case does not matter
  // here either.
  drives.WriteFile("A:\\.hidden.pro", "-NSECRET\r\n");
  ScriptedSession session({});
  std::strcpy(projectFileName, ".HIDDEN.PRO");
  testing::internal::CaptureStdout();
  std::string err;
  EXPECT_TRUE(LoadProjectOrDefaults("PreRead Project Define File", &err)) << err;
  // Ends the capture; the text itself is checked in the test above.
  testing::internal::GetCapturedStdout();
  EXPECT_STREQ(projectDefinition.field(GeneralField::projectName), "SECRET");
  EXPECT_STREQ(DosPrompt(), "");  // no new-file default: the file exists
}

// No one may read the file; root reads it all the same, so as root the reader runs in a
// child that has become nobody.
TEST(LoadProjectOrDefaults, UnreadableFileChangesNothingButAnEmptyProfileEditor) {
  dos::TempDrives drives("A");
  drives.WriteFile("A:\\COMMAND.COM", "");
  drives.WriteFile("A:\\SECRET.PRO", "-NSECRET\r\n+PMYEDIT.EXE\r\n");
  // The other user must be able to pass through the drive's folder and its parent, so that the
  // failure comes from the file and not from the way to it.
  chmod(drives.Root('A').c_str(), 0755);
  chmod((drives.Root('A') + "/..").c_str(), 0755);
  chmod(drives.Host("A:\\SECRET.PRO").c_str(), 0);
  ScriptedSession session({});
  std::strcpy(projectFileName, "SECRET.PRO");
  std::strcpy(editorPath, "Z:\\BIN\\talvo.PIF");
  // A mark that shows whether the failed read touched the record.
  std::strcpy(projectDefinition.field(GeneralField::projectName), "KEPT");

  int output[2];
  ASSERT_EQ(pipe(output), 0);
  // Text still buffered here would be copied into the child, whose own flush would then send it
  // into the pipe as if the load had printed it.
  std::fflush(stdout);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(output[1], 1);
    if (geteuid() == 0 && !dos::BecomeOrdinaryUser()) _exit(10);
    std::string err;
    bool refused = !LoadProjectOrDefaults("PreRead Project Define File", &err) &&
                   err == "Permission denied" && std::strcmp(unreadReason, err.c_str()) == 0;
    // _exit does not flush standard output, so without this a message printed by mistake would be
    // lost and the test would pass.
    std::fflush(stdout);
    bool kept = std::strcmp(projectDefinition.field(GeneralField::projectName), "KEPT") == 0;
    bool noDosPrompt = DosPrompt()[0] == '\0';
    bool ownEditor = std::strcmp(ProfileEditor(), "Z:\\BIN\\talvo.PIF") == 0;
    // _exit also skips the destructors and exit handlers, which belong to the parent: it still
    // needs the temporary drives.
    _exit(refused && kept && noDosPrompt && ownEditor ? 0 : 11);
  }
  // While the parent holds a write end open, the read below would not see the end of the pipe and
  // would wait forever.
  close(output[1]);
  char printed[64] = "";
  ssize_t length = read(output[0], printed, sizeof printed - 1);
  close(output[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10: could not become nobody, 11: the record changed";
  // A length of 0 is the end of the pipe: the child left without printing anything.
  EXPECT_LE(length, 0) << printed;
}

// From start to Ctrl-Q: after each command the general screen starts over on projectName.
TEST(RunEditor, RepeatsTheGeneralScreenUntilCtrlQAndExitsWith3) {
  dos::TempDrives drives("A");
  drives.WriteFile("A:\\COMMAND.COM", "");
  // The cursor key moves from projectName to executeName for RUN.EXE. After the first Ctrl-S the
  // screen starts again on projectName, which takes NEW. After the second, the X is inserted at
  // offset 0, in front of NEW.
  ScriptedSession session(Script({{KeyDown},
                                  screen::Keys("RUN.EXE"),
                                  {Ctrl('S')},
                                  screen::Keys("NEW"),
                                  {Ctrl('S')},
                                  screen::Keys("X"),
                                  {Ctrl('Q')}}));
  const char* argv[] = {"talvo", "-T", "NEW.PRO"};
  testing::internal::CaptureStdout();
  EXPECT_EQ(RunEditor(3, argv, "/opt/talvo"), ExitStatus);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // Pins the number itself, since the check above would pass with any value of the constant.
  EXPECT_EQ(ExitStatus, 3);
  EXPECT_TRUE(session.UsedExactly());

  // A second record, so that the checks see what the file holds and not what is still in memory.
  project::ProjectDefinition saved;
  project::ClearProject(&saved);
  ASSERT_EQ(project::ReadProjectFile("A:\\NEW.PRO", &saved), 1);
  EXPECT_STREQ(saved.field(GeneralField::projectName), "NEW");
  EXPECT_STREQ(saved.field(GeneralField::executeName), "RUN.EXE");
  EXPECT_STREQ(saved.field(GeneralField::dosPrompt), "A:\\COMMAND.COM");
  EXPECT_STREQ(saved.item(ProductItem::ProfileEditor), "Z:\\opt\\talvo.PIF");
  // The X typed before Ctrl-Q is in memory only: nothing is saved on the way out.
  EXPECT_STREQ(projectDefinition.field(GeneralField::projectName), "XNEW");
}

// A file that cannot be read is refused before any screen is shown, so that no save can
// write over it; a FIFO is never waited on.
TEST(RunEditor, RefusesAnExistingFileItCannotRead) {
  struct Case {
    const char* word;
    const char* line;
  };
  const std::vector<Case> cases = {
      {"FOLDER.PRO", "talvo: FOLDER.PRO: Is a directory\n"},
      {"PIPE.PRO", "talvo: PIPE.PRO: Not a regular file\n"},
      {"/dev/null", "talvo: /dev/null: Not a regular file\n"},
      {"*.PRO", "talvo: *.PRO: A file name cannot hold * or ?\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    dos::TempDrives drives("A");
    drives.WriteFile("A:\\SAMPLE.PRO", "-NSAMPLE\r\n");
    drives.MakeFolder("A:\\FOLDER.PRO");
    ASSERT_EQ(mkfifo(drives.Host("A:\\PIPE.PRO").c_str(), 0666), 0);
    // Keys for a save and an exit, so that a run which went past the refusal would end and show up
    // in the checks below.
    ScriptedSession session({Ctrl('S'), Ctrl('Q')});
    const char* argv[] = {"talvo", c.word};
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunEditor(2, argv, "/opt/talvo"), RefusedStatus);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
    EXPECT_TRUE(session.console().shownScreens.empty());
    EXPECT_TRUE(session.console().sequences.empty());
    // SAMPLE.PRO matches *.PRO, so it would be the file to suffer if the wildcard were followed.
    EXPECT_EQ(drives.ReadFile("A:\\SAMPLE.PRO"), "-NSAMPLE\r\n");
  }
}

TEST(RunEditor, ReadsAnExistingFileIntoAClearedRecord) {
  dos::TempDrives drives("A");
  drives.WriteFile("A:\\TEST.PRO", "-NSAMPLE\r\n+PA:\\ED.EXE\r\n-TMAIN.C\r\n");
  ScriptedSession session({Ctrl('Q')});
  // The project file sets no comment, so this text can disappear only if the record is cleared
  // before the read.
  std::strcpy(projectDefinition.field(GeneralField::comment), "left over");
  // With no word behind the program name, the file is TEST.PRO.
  const char* argv[] = {"talvo"};
  testing::internal::CaptureStdout();
  EXPECT_EQ(RunEditor(1, argv, "/opt/talvo"), 3);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "PreRead Project Define File\n");
  EXPECT_STREQ(projectFileName, "TEST.PRO");
  EXPECT_STREQ(projectDefinition.field(GeneralField::comment), "");
  EXPECT_STREQ(projectDefinition.targets[0].name, "MAIN.C");
  EXPECT_STREQ(ProfileEditor(), "A:\\ED.EXE");
  // The first picture already shows the name from the file, so the load comes before the screen.
  EXPECT_EQ(TextOf(session.Shown(0), 14, 4, 6), "SAMPLE");
}

}  // namespace
}  // namespace editor
