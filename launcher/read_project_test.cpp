/*
 * Sends the Read Project command through DispatchCommand to a main window made of doubles, with
 * real project files on a temporary drive A. Each read queues one answer for the file dialog, and
 * the doubles record the requests, boxes, controls and program starts that follow. The tests
 * compare these records with launcherState, the current folder, the backup script on disk and the
 * text on standard error. Boxes pile up until OnlyBox takes them, so a test must collect one
 * before it looks for the next.
 */
#include "launcher/read_project.h"

#include <gtest/gtest.h>

#include <string>

#include "launcher/command_numbers.h"
#include "launcher/command_table.h"
#include "launcher/information_box.h"
#include "launcher/launcher_app.h"
#include "launcher/launcher_doubles.h"
#include "launcher/launcher_state.h"
#include "launcher/window_doubles.h"
#include "platform/dos/drive_settings.h"
#include "platform/dos/drives.h"
#include "platform/dos/temp_drives.h"

namespace launcher {
namespace {

// The tests below show where the + lines end up: +A starts the backup script, +B is the build
// command, +Q is what Repair runs and +J is Tool 1 in the Information box.
constexpr const char* SampleFile =
    "-NSAMPLE\n-CThe sample\n-WA:\\WORK\n-PA:\\BACK\n+ALHARC A\n+BMAKE\n+QLHARC X\n"
    "+JTOOL.EXE -x\n-TMAIN.C\n-TMAIN.H\n";

// Drive A is the only one mapped, so a path on another letter stands for a drive that is not
// there.
class ReadProjectTest : public ::testing::Test, protected WindowOfDoubles {
 protected:
  void SetUp() override {
    drives_.MakeFolder("A:\\WORK");
    drives_.MakeFolder("A:\\BACK");
    drives_.MakeFolder("A:\\OTHER");
    drives_.WriteFile("A:\\SAMPLE.PRO", SampleFile);
    drives_.WriteFile("A:\\OTHER.PRO", "-NOTHER\n-WA:\\OTHER\n-TX.C\n");
    // MAIN.H is not created, yet the expected backup script names it: the script follows the
    // project's target list, not the files on disk.
    drives_.WriteFile("A:\\WORK\\MAIN.C", "c");
    // The state outlives a test, so it is cleared before a new window is constructed on it.
    launcherState = LauncherState{};
    UseFrame();
    UseArchiveCheck();
    ConstructMainWindow(window, nullptr);
  }

  // Read Project with one answer of the dialog.
  void Read(int ok, const std::string& path, const std::string& title) {
    files.answers.push_back({ok, path, title});
    // The command counts as handled whatever comes of it, so 1 is expected after Cancel and after
    // a failed load too.
    EXPECT_EQ(DispatchCommand(window, IDM_READPROJECT), 1);
  }

  std::string CurrentFolder() {
    char folder[256];
    dos::GetCurrentFolder(folder, sizeof folder);
    return folder;
  }

  // Expects exactly one box since the last call and returns it as "caption: text". Taking the
  // boxes away lets the next call count new ones alone. A failed EXPECT does not stop the test, so
  // the empty case is handled before the first box is read.
  std::string OnlyBox() {
    EXPECT_EQ(boxes.boxes.size(), 1u);
    std::string text =
        boxes.boxes.empty() ? "<none>" : boxes.boxes[0].caption + ": " + boxes.boxes[0].text;
    boxes.boxes.clear();
    return text;
  }

  dos::TempDrives drives_{"A"};
  TempConfigHome config_;
};

TEST_F(ReadProjectTest, TheDialogAsksForProjectFiles) {
  Read(0, "", "");
  ASSERT_EQ(files.requests.size(), 1u);
  const win::OpenFileName& request = files.requests[0];
  EXPECT_EQ(request.owner, &frame);
  EXPECT_STREQ(request.filter, "Text Files (*.pro)|*.pro||");
  EXPECT_STREQ(request.defaultExtension, "txt");
  EXPECT_EQ(request.flags, win::OFN_HIDEREADONLY);
  EXPECT_EQ(request.fileSize, 257);
  // 256 characters and the NUL, the size of the buffers in OnReadProject.
  EXPECT_EQ(request.fileTitleSize, 257);
  // OnReadProject hands over a zeroed buffer, so the dialog proposes no file name.
  EXPECT_EQ(files.initialNames[0], "");
}

TEST_F(ReadProjectTest, CancelChangesNothing) {
  Read(1, "A:\\SAMPLE.PRO", "SAMPLE.PRO");
  auto controls = frame.controls.size();
  std::string title = frame.title, folder = CurrentFolder();
  Read(0, "", "");
  // The path is the one thing Cancel does not keep: OnReadProject clears it before the dialog
  // opens.
  EXPECT_STREQ(launcherState.projectPath, "");
  EXPECT_EQ(frame.controls.size(), controls);
  EXPECT_EQ(frame.title, title);
  EXPECT_EQ(CurrentFolder(), folder);
  EXPECT_STREQ(launcherState.project.field(project::GeneralField::projectName), "SAMPLE");
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(ReadProjectTest, AFirstLoadBuildsTheWindowWritesTheScriptAndEnablesTheMenus) {
  Read(1, "A:\\SAMPLE.PRO", "SAMPLE.PRO");
  EXPECT_EQ(launcherState.projectLoaded, 1);
  EXPECT_STREQ(launcherState.projectPath, "A:\\SAMPLE.PRO");
  // Two labels, four buttons and the target list.
  EXPECT_EQ(frame.LiveControls().size(), 7u);
  // OpenProjectFile calls DestroyControls before it sets projectLoaded, so on a first load there
  // is nothing to delete.
  EXPECT_TRUE(frame.deletedIds.empty());
  EXPECT_EQ(frame.title, "Kilnmark [SAMPLE]");
  EXPECT_EQ(CurrentFolder(), "A:\\WORK");
  EXPECT_EQ(drives_.ReadFile("A:\\WORK\\_B_A_C_K.BAT"),
            "LHARC A SAMPLE MAIN.C MAIN.H \r\nCOPY SAMPLE.LZH A:\\BACK\\SAMPLE00.LZH\r\n"
            "DEL SAMPLE.LZH\r\n");
  // These are the 14 project menu items that EnableProjectMenus switches.
  for (int command : {103, 112, 113, 114, 115, 101, 123, 124, 125, 126, 127, 128, 129, 132})
    EXPECT_FALSE(frame.Grayed(command)) << command;
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(ReadProjectTest, ASecondLoadRebuildsAndRewritesTheScriptInTheNewFolder) {
  Read(1, "A:\\SAMPLE.PRO", "SAMPLE.PRO");
  // An old script in the new folder, so that the check below can tell a rewritten file from one
  // left alone.
  drives_.WriteFile("A:\\OTHER\\_B_A_C_K.BAT", "stale");
  // DestroyControls records the rectangle before the controls are rebuilt, and the 11 should turn
  // up in windowRect.
  frame.rect = {11, 22, 361, 282};
  Read(1, "A:\\OTHER.PRO", "OTHER.PRO");
  // The comparison covers the order of deletion as well as the control numbers.
  EXPECT_EQ(frame.deletedIds, (std::vector<int>{0xFFFF, 0xFFFF, 111, 121, 122, 104, 120}));
  EXPECT_EQ(frame.LiveControls().size(), 7u);
  EXPECT_EQ(frame.LiveControls().back()->entries, std::vector<std::string>{"X.C"});
  EXPECT_EQ(frame.title, "Kilnmark [OTHER]");
  EXPECT_EQ(launcherState.windowRect.left, 11);
  EXPECT_NE(drives_.ReadFile("A:\\OTHER\\_B_A_C_K.BAT"), "stale");
  EXPECT_NE(drives_.ReadFile("A:\\OTHER\\_B_A_C_K.BAT"), "");
  // By the time DestroyControls deletes the script, LoadProject has already put the new project
  // and its work folder in place. The deletion therefore acts on A:\OTHER, and the script in
  // A:\WORK is not touched.
  EXPECT_NE(drives_.ReadFile("A:\\WORK\\_B_A_C_K.BAT"), "") << "the old folder's script stays";
  EXPECT_FALSE(frame.Grayed(IDM_BACKUP));
}

TEST_F(ReadProjectTest, AFileThatDoesNotOpenIsReportedAndTheEarlierProjectStays) {
  Read(1, "A:\\SAMPLE.PRO", "SAMPLE.PRO");
  size_t controls = frame.controls.size();
  // The box keeps its number; standard error gives the reason in words.
  testing::internal::CaptureStderr();
  Read(1, "A:\\NOSUCH.txt", "NOSUCH.txt");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            ToldOnStderr("cannot open 'A:\\NOSUCH.txt': No such file or directory"));
  // The box shows the title, not the full path, and the system's error number in hexadecimal: 2 is
  // ENOENT.
  EXPECT_EQ(OnlyBox(), "File Open Error: Opening NOSUCH.txt returned a 0x2.");
  // OpenProjectFile copies the path before it tries to load, so the failed path stays there
  // although the project is still SAMPLE.
  EXPECT_STREQ(launcherState.projectPath, "A:\\NOSUCH.txt");
  EXPECT_STREQ(launcherState.project.field(project::GeneralField::projectName), "SAMPLE");
  EXPECT_EQ(frame.controls.size(), controls);
  EXPECT_EQ(frame.title, "Kilnmark [SAMPLE]");
  EXPECT_EQ(CurrentFolder(), "A:\\WORK");

  // 3 + 130 + 4 makes 137 characters: too long for projectPath, but still within the dialog's
  // 257-byte buffer, so the refusal comes from OpenProjectFile.
  std::string longPath = "A:\\" + std::string(130, 'X') + ".PRO";  // does not fit 127
  testing::internal::CaptureStderr();
  Read(1, longPath, "LONG.PRO");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            ToldOnStderr("cannot open '" + longPath + "': File name too long"));
  // 0x24 is 36, ENAMETOOLONG on Linux.
  EXPECT_EQ(OnlyBox(), "File Open Error: Opening LONG.PRO returned a 0x24.");
  // The length is checked before the copy, so the field is still as OnReadProject cleared it.
  EXPECT_STREQ(launcherState.projectPath, "");
  EXPECT_STREQ(launcherState.project.field(project::GeneralField::projectName), "SAMPLE");

  // A folder chosen as the project file is told as a folder, not as a missing file.
  testing::internal::CaptureStderr();
  Read(1, "A:\\OTHER", "OTHER");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            ToldOnStderr("cannot open 'A:\\OTHER': Is a directory"));
  // 0x15 is 21, EISDIR.
  EXPECT_EQ(OnlyBox(), "File Open Error: Opening OTHER returned a 0x15.");
  EXPECT_STREQ(launcherState.project.field(project::GeneralField::projectName), "SAMPLE");
}

TEST_F(ReadProjectTest, InformationShowsNineLines) {
  DispatchCommand(window, IDM_INFORMATION);
  EXPECT_TRUE(boxes.boxes.empty()) << "nothing before a load";
  Read(1, "A:\\SAMPLE.PRO", "SAMPLE.PRO");
  DispatchCommand(window, IDM_INFORMATION);
  EXPECT_EQ(OnlyBox(),
            "Informations: Project: SAMPLE\nThe sample\nWorkDir: A:\\WORK\nPackDir: A:\\BACK\n"
            "Tool 1 : TOOL.EXE -x\nTool 2 : (Not Defined)\nTool 3 : (Not Defined)\n"
            "Tool 4 : (Not Defined)\nTool 5 : (Not Defined)\n");
  drives_.WriteFile("A:\\BARE.PRO", "-NBARE\n");
  Read(1, "A:\\BARE.PRO", "BARE.PRO");
  DispatchCommand(window, IDM_INFORMATION);
  // The 39 characters reach to the end of the WorkDir line. The empty comment still takes a line
  // of its own, which keeps the later lines in place.
  EXPECT_EQ(OnlyBox().substr(0, 39), "Informations: Project: BARE\n\nWorkDir: \n");
}

// A work folder that cannot be entered: nothing is started, written or deleted in the
// drive's root, which is where the process is left.
TEST_F(ReadProjectTest, AWorkFolderThatCannotBeEnteredStartsAndWritesNothing) {
  // The one target is SAMPLE.PRO, a file that SetUp put in A's root. If Repair deleted its targets
  // in the wrong folder, that file would be gone.
  drives_.WriteFile("A:\\GONE.PRO",
                    "-NGONE\n-WA:\\NO_SUCH\n-PA:\\BACK\n+ALHARC A\n+BMAKE\n+QLHARC X\n"
                    "-TSAMPLE.PRO\n");
  drives_.WriteFile("A:\\BACK\\GONE00.LZH", "archive");
  // A file with the script's name in the root, where the process ends up. Neither writing the
  // script nor deleting it may touch this one.
  drives_.WriteFile("A:\\_B_A_C_K.BAT", "someone else's");
  Read(1, "A:\\GONE.PRO", "GONE.PRO");
  // Drive A is mapped, so the text stops after its first line and gives no advice on mapping.
  EXPECT_EQ(OnlyBox(), "Error: Work folder A:\\NO_SUCH not found.");
  EXPECT_EQ(launcherState.projectLoaded, 1);
  EXPECT_EQ(frame.title, "Kilnmark [GONE]");
  EXPECT_EQ(drives_.ReadFile("A:\\_B_A_C_K.BAT"), "someone else's") << "no script in the root";

  // Each refusal names on standard error what would have started, and the folder.
  const struct {
    int command;
    const char* line;
  } refused[] = {
      {IDC_BUILD, "MAKE"},
      {IDM_BACKUP, "_B_A_C_K.BAT"},
      {IDM_REPAIR, "LHARC X"},
      {IDM_EDITPROJECT, "TALVO.PIF"},
  };
  // GONE has no +P line, so the editor it would have started is the default TALVO.PIF.
  for (const auto& r : refused) {
    SCOPED_TRACE(r.line);
    testing::internal::CaptureStderr();
    DispatchCommand(window, r.command);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              ToldOnStderr(std::string("cannot start '") + r.line +
                           "': work folder A:\\NO_SUCH not found"));
    EXPECT_EQ(OnlyBox(), "Error: Execute Error[3]");
  }
  EXPECT_TRUE(starter.starts.empty());
  // A backup or a repair that went ahead could have renamed or replaced this archive.
  EXPECT_EQ(drives_.ReadFile("A:\\BACK\\GONE00.LZH"), "archive") << "no generation moved";
  EXPECT_NE(drives_.ReadFile("A:\\SAMPLE.PRO"), "") << "Repair deleted a target in the root";
  // Quitting also removes the backup script, and it too must leave the one in the root alone.
  DispatchCommand(window, IDM_QUITALL);
  EXPECT_EQ(drives_.ReadFile("A:\\_B_A_C_K.BAT"), "someone else's");

  // The next load whose folder exists works as before.
  Read(1, "A:\\SAMPLE.PRO", "SAMPLE.PRO");
  // OnlyBox took the earlier boxes, so an empty list means that this load showed none.
  EXPECT_TRUE(boxes.boxes.empty());
  DispatchCommand(window, IDC_BUILD);
  ASSERT_EQ(starter.starts.size(), 1u);
  EXPECT_EQ(starter.starts[0].folder, "A:\\WORK");
}

// A work folder on a drive that is not mapped: the box names the drive, the entry meant
// for it that was ignored and why, and how to map it; standard error gets the same.
TEST_F(ReadProjectTest, AWorkFolderOnADriveNotMappedSaysHowToMapIt) {
  // A stays mapped so that the project file can be read. The entry for Q is there but unusable,
  // because ~ is not expanded.
  setenv("DOS_DRIVES", ("A=" + drives_.Root('A') + ";Q=~/dos").c_str(), 1);
  // InitDrives may report the ignored entry itself. That output is caught and dropped, so that the
  // text checked later comes from the load alone.
  testing::internal::CaptureStderr();
  dos::InitDrives();
  testing::internal::GetCapturedStderr();
  drives_.WriteFile("A:\\FAR.PRO", "-NFAR\n-WQ:\\PROJ\n-TX.C\n");
  testing::internal::CaptureStderr();
  Read(1, "A:\\FAR.PRO", "FAR.PRO");
  std::string told = testing::internal::GetCapturedStderr();
  // The configuration folder differs from run to run, so it is asked for here instead of being
  // written out.
  std::string want =
      "Work folder Q:\\PROJ not found.\nDrive Q: is not mapped.\n"
      "DOS_DRIVES entry \"Q=~/dos\" ignored: ~ is not expanded: give the whole folder, such as "
      "/home/me/dos.\nMap it in DOS_DRIVES or, when that is not set, in the [DRIVES]\nsection of " +
      dos::ConfigurationFolder() + "/VORLAN.INI,\na line such as Q=/home/me/dos.";
  EXPECT_EQ(OnlyBox(), "Error: " + want);
  // Standard error gets the same text on one line, so the line breaks become blanks once the box
  // has been compared.
  for (char& c : want) {
    if (c == '\n') c = ' ';
  }
  EXPECT_EQ(told, ToldOnStderr(want));
  EXPECT_EQ(launcherState.projectLoaded, 1) << "the project is loaded all the same";
}

}  // namespace
}  // namespace launcher
