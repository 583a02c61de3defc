/*
 * Runs the launch commands against recording doubles and temporary DOS drives, checking what would
 * have been started, in which folder, and what the user would have been shown. SetUp prepares a
 * reset launcher state with work folder A:\WORK; a test then fills in settings, calls
 * SetProjectLoaded where it needs a project, and issues commands through the command table or by
 * calling a handler. Starts and boxes pile up in the doubles, so tests that count them per round
 * clear them in between.
 */
#include "launcher/launch_handlers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "launcher/command_numbers.h"
#include "launcher/command_table.h"
#include "launcher/launcher_doubles.h"
#include "launcher/launcher_state.h"
#include "platform/dos/drives.h"
#include "platform/dos/temp_drives.h"
#include "platform/dos/test_helpers.h"

namespace launcher {
namespace {

using project::GeneralField;
using project::ProductItem;
using project::TargetKind;

using dos::CurrentFolder;

// Inheriting from WindowOfDoubles lets the tests name window, starter, boxes and list directly.
class LaunchTest : public ::testing::Test, protected WindowOfDoubles {
 protected:
  void SetUp() override {
    drives_.MakeFolder("A:\\WORK");
    // The reset comes before the work folder is written, so that the setting survives it. The
    // folder itself must exist by the time SetProjectLoaded enters it.
    ResetLauncherState();
    SetText(launcherState.project.field(GeneralField::workFolder), "A:\\WORK");
    // The address of an int serves as a distinct owner that is not null; the message box double
    // stores the pointer without reading through it.
    window.owner = reinterpret_cast<win::Window*>(&owner_);
  }

  // The one command line started since the last call.
  std::string OnlyStart() {
    EXPECT_EQ(starter.starts.size(), 1u);
    std::string line = starter.starts.empty() ? "<none>" : starter.starts[0].commandLine;
    starter.starts.clear();
    return line;
  }

  // A: holds the work folder; B: is where some tests let a start wander to.
  dos::TempDrives drives_{"AB"};
  int owner_ = 0;
};

TEST_F(LaunchTest, EachCommandStartsItsSettingUnchangedInTheWorkFolder) {
  struct Case {
    int command;
    char* field;
    const char* line;
  };
  project::ProjectDefinition& p = launcherState.project;
  const Case cases[] = {
      {IDM_FILER, p.item(ProductItem::Filer), "FD.EXE /X"},
      {IDC_EXECUTE, p.field(GeneralField::executeName), "SAMPLE.EXE  two  blanks "},
      {IDC_BUILD, p.item(ProductItem::BuildCommand), "MAKE.PIF -k"},
      {IDC_CLEAR, p.item(ProductItem::Clear), "CLEAN.BAT"},
      {IDC_DELETE, p.item(ProductItem::Delete), ""},  // empty: still handed to the start
      {IDM_TOOL1, p.item(ProductItem::Tool1), "T1"},
      {IDM_TOOL2, p.item(ProductItem::Tool2), "T2 a;b|c"},
      {IDM_TOOL3, p.item(ProductItem::Tool3), "T3"},
      {IDM_TOOL4, p.item(ProductItem::Tool4), "T4"},
      {IDM_TOOL5, p.item(ProductItem::Tool5), "T5"},
      {IDM_LANGUAGEHELP, p.item(ProductItem::LanguageHelp), "QH.EXE"},
      {IDM_MSDOSPROMPT, p.field(GeneralField::dosPrompt), "Z:\\bin\\sh"},
      {IDM_EDITPROJECT, p.item(ProductItem::ProfileEditor), "TALVO.PIF A:\\WORK\\S.PRO"},
  };
  // All settings are filled before the first command runs, so a handler that took another
  // command's setting would start a visibly wrong text.
  for (const Case& c : cases) SetText(c.field, c.line);
  SetProjectLoaded({});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    ASSERT_EQ(DispatchCommand(window, c.command), 1);
    ASSERT_EQ(starter.starts.size(), 1u);
    // 9 is the Windows value of SW_RESTORE, which LaunchCommand passes.
    EXPECT_EQ(starter.starts[0].showState, 9);
    EXPECT_EQ(starter.starts[0].folder, "A:\\WORK");
    // Execute's DOS box alone stays open at the program's end, for its output.
    EXPECT_EQ(starter.starts[0].keepBox, c.command == IDC_EXECUTE);
    // Comes last because OnlyStart clears the record that the checks above read.
    EXPECT_EQ(OnlyStart(), c.line);
  }
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(LaunchTest, StartResultsOf32OrLessShowExecuteError) {
  struct Case {
    unsigned result;
    const char* text;  // nullptr: no box
  };
  // The limit lies between 32, the highest result treated as an error, and 33, the lowest treated
  // as a start.
  const Case cases[] = {
      {0, "Execute Error[0]"},   {2, "Execute Error[2]"}, {11, "Execute Error[11]"},
      {32, "Execute Error[32]"}, {33, nullptr},           {4000, nullptr}};
  SetProjectLoaded({});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "result " << c.result);
    starter.result = c.result;
    boxes.boxes.clear();
    OnBuild(window);
    if (c.text == nullptr) {
      EXPECT_TRUE(boxes.boxes.empty());
      continue;
    }
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, c.text);
    EXPECT_EQ(boxes.boxes[0].caption, "Error");
    EXPECT_EQ(boxes.boxes[0].style, win::MB_OK);
    EXPECT_EQ(boxes.boxes[0].owner, window.owner);
  }
}

TEST_F(LaunchTest, TheWorkFolderIsCurrentAgainAfterEveryStart) {
  drives_.MakeFolder("B:\\ELSE");
  SetProjectLoaded({"MAIN.C"});
  // Selects MAIN.C, so that IDC_TARGETLIST reaches a start instead of returning early.
  list.selection = 0;
  starter.wanderTo = "B:\\ELSE";
  // 2 is a failed start and 33 a successful one; the folder has to be restored on both paths.
  for (unsigned result : {2u, 33u}) {
    starter.result = result;
    for (int command : {IDM_FILER, IDC_BUILD, IDM_EDITPROJECT, IDC_TARGETLIST}) {
      DispatchCommand(window, command);
      EXPECT_EQ(CurrentFolder(), "A:\\WORK") << "command " << command << " result " << result;
    }
  }
}

// The work folder setting is filled in by SetUp, but projectLoaded is still 0, so nothing moves
// the process back from where wanderTo put it.
TEST_F(LaunchTest, BeforeALoadEditProjectLeavesTheFolderAlone) {
  drives_.MakeFolder("B:\\ELSE");
  starter.wanderTo = "B:\\ELSE";
  OnEditProject(window);
  EXPECT_EQ(OnlyStart(), "TALVO.PIF");
  EXPECT_EQ(CurrentFolder(), "B:\\ELSE");
}

TEST_F(LaunchTest, DoubleClickOpensTheTargetInTheEditorOfItsKind) {
  project::ProjectDefinition& p = launcherState.project;
  SetText(p.item(ProductItem::TextEditor), "TXTED.EXE");
  SetText(p.item(ProductItem::IconEditor), "ICONED.EXE -i");
  SetText(p.item(ProductItem::BitmapPainter), "PAINT.EXE");
  SetText(p.item(ProductItem::OtherEditor), "HEXED");
  SetProjectLoaded({"MAIN.C", "APP.ICO", "LOGO.BMP", "DATA.BIN", "ODD.X"});
  struct Case {
    unsigned char kind;
    const char* line;
  };
  const Case cases[] = {
      {static_cast<unsigned char>(TargetKind::Text), "TXTED.EXE MAIN.C"},
      {static_cast<unsigned char>(TargetKind::Icon), "ICONED.EXE -i APP.ICO"},
      {static_cast<unsigned char>(TargetKind::Bitmap), "PAINT.EXE LOGO.BMP"},
      {static_cast<unsigned char>(TargetKind::Other), "HEXED DATA.BIN"},
      {7, "TXTED.EXE ODD.X"},  // an unknown kind value
  };
  for (int i = 0; i < 5; ++i) {
    // SetProjectLoaded gave each target the kind Text, so the kind under test has to be set after
    // it.
    p.targets[i].kind = cases[i].kind;
    list.selection = i;
    DispatchCommand(window, IDC_TARGETLIST);
    EXPECT_EQ(OnlyStart(), cases[i].line) << "kind " << static_cast<int>(cases[i].kind);
  }
}

TEST_F(LaunchTest, DoubleClickWithoutAUsableSelectionDoesNothing) {
  SetText(launcherState.project.item(ProductItem::TextEditor), "TXTED.EXE");
  SetProjectLoaded({"A.C", "B.C"});
  // -1 means no selection, and 2 is the first index past the two targets.
  for (long selection : {-1L, 2L, 199L, 5000L}) {
    list.selection = selection;
    OnTargetDoubleClick(window);
    EXPECT_TRUE(starter.starts.empty()) << "selection " << selection;
  }
  // The project is still loaded here, so it is the null list alone that stops the handler.
  window.targetList = nullptr;
  OnTargetDoubleClick(window);
  EXPECT_TRUE(starter.starts.empty()) << "no list";
  EXPECT_TRUE(boxes.boxes.empty());
}

// The blank comes from the "%s %s" format and stays when the editor is empty, so the line begins
// with it.
TEST_F(LaunchTest, DoubleClickWithAnEmptyEditorStillStartsBlankAndName) {
  SetProjectLoaded({"MAIN.C"});
  list.selection = 0;
  OnTargetDoubleClick(window);
  EXPECT_EQ(OnlyStart(), " MAIN.C");
}

}  // namespace
}  // namespace launcher
