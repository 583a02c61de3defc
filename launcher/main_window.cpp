// The main window's controls and project menus.
#include "launcher/main_window.h"

#include "launcher/backup_script.h"
#include "launcher/command_numbers.h"
#include "launcher/launcher_state.h"
#include "launcher/resources/button_pictures.h"
#include "platform/dos/file_ops.h"
#include "platform/win/frame_window.h"
#include "project/fixed_text.h"

namespace launcher {
namespace {

using project::GeneralField;

constexpr unsigned long LabelStyle =
    win::WS_CHILD | win::WS_VISIBLE | win::WS_BORDER | win::SS_LEFTNOWORDWRAP;
constexpr unsigned long ButtonStyle = win::WS_CHILD | win::WS_VISIBLE | win::BS_OWNERDRAW;
// LBS_SORT is left out on purpose of order: the names appear in the order of the project's
// targets.
constexpr unsigned long ListStyle =
    win::WS_CHILD | win::WS_VISIBLE | win::WS_BORDER | win::WS_VSCROLL | win::LBS_NOTIFY;
// All 16 bits set, the usual id for a static control that no command refers to.
constexpr int NoId = 0xFFFF;

// The 14 items that need a project, in the order they are set.
constexpr int projectMenuItems[] = {
    IDM_BACKUP, IDM_REPAIR,       IDM_REPAIR1,     IDM_REPAIR2,     IDM_REPAIR3,
    IDM_FILER,  IDM_TOOL1,        IDM_TOOL2,       IDM_TOOL3,       IDM_TOOL4,
    IDM_TOOL5,  IDM_LANGUAGEHELP, IDM_MSDOSPROMPT, IDM_INFORMATION,
};

// A picture button with its up and down pictures.
std::unique_ptr<win::Control> PictureButton(MainWindow& window, const win::Rect& rect, int id,
                                            const char* up, const char* down) {
  return window.frame->CreateBitmapButton(ButtonStyle, rect, id, resources::FindBitmap(up),
                                          resources::FindBitmap(down));
}

}  // namespace

// Does nothing before the frame exists. Earlier controls should be deleted first: assigning to a
// filled pointer creates the new control before the old one is destroyed, so both would exist for
// a moment.
void BuildControls(MainWindow& window) {
  if (window.frame == nullptr) return;
  project::ProjectDefinition& p = launcherState.project;
  MainWindow::Controls& c = window.controls;
  win::FrameWindow& frame = *window.frame;
  c.projectNameLabel =
      frame.CreateStatic(p.field(GeneralField::projectName), LabelStyle, {10, 3, 130, 19}, NoId);
  c.commentLabel =
      frame.CreateStatic(p.field(GeneralField::comment), LabelStyle, {10, 20, 319, 36}, NoId);
  c.buildButton =
      PictureButton(window, {200, 40, 263, 74}, IDC_BUILD, "IDB_BITMAP1", "IDB_BITMAP2");
  c.executeButton =
      PictureButton(window, {200, 75, 231, 106}, IDC_EXECUTE, "IDB_BITMAP3", "IDB_BITMAP4");
  c.clearButton =
      PictureButton(window, {200, 110, 231, 141}, IDC_CLEAR, "IDB_BITMAP5", "IDB_BITMAP6");
  c.deleteButton =
      PictureButton(window, {232, 110, 263, 141}, IDC_DELETE, "IDB_BITMAP7", "IDB_BITMAP8");
  c.targetList = frame.CreateListBox(ListStyle, {10, 40, 130, 200}, IDC_TARGETLIST);
  // A plain copy of the pointer that controls.targetList owns. DeleteControls has to clear it
  // together with the owner.
  window.targetList = c.targetList.get();
  // Both limits apply: at most targetCount entries, and none after an empty name. Targets Z.C, ""
  // and A.C therefore show only Z.C.
  for (int i = 0; window.targetList && i < launcherState.targetCount; ++i) {
    const char* name = p.targets[i].name;
    if (name[0] == '\0') break;
    window.targetList->SendMessage(win::LB_ADDSTRING, 0, reinterpret_cast<long>(name));
  }
  // The title is formatted in commandLine, so a command text held there is lost. The name SAMPLE
  // gives "Kilnmark [SAMPLE]".
  project::FormatText(launcherState.commandLine, sizeof launcherState.commandLine, "Kilnmark [%s]",
                      p.field(GeneralField::projectName));
  frame.SetWindowText(launcherState.commandLine);
}

// Does not look at projectLoaded, and resetting an empty pointer has no effect, so it may be
// called when some or all of the controls are already gone.
void DeleteControls(MainWindow& window) {
  MainWindow::Controls& c = window.controls;
  c.projectNameLabel.reset();
  c.commentLabel.reset();
  c.buildButton.reset();
  c.clearButton.reset();
  c.deleteButton.reset();
  c.executeButton.reset();
  // Cleared before the list is destroyed, so that targetList never points to a dead control.
  window.targetList = nullptr;
  c.targetList.reset();
}

// During a second load this runs after the new project has been read. The work folder it reaches,
// and so the script it deletes, then belong to the new project, and the script in the old folder
// stays.
void DestroyControls(MainWindow& window) {
  if (launcherState.projectLoaded == 0) return;
  RecordWindowRect(window);
  DeleteControls(window);
  // Never in the drive's root when the work folder cannot be entered.
  if (ReachWorkFolder()) dos::DeleteFile(BackupScriptName);
}

// Any state other than 1 enables the items. MF_BYCOMMAND makes the numbers count as command ids
// and not as positions in the menu.
void EnableProjectMenus(MainWindow& window, short state) {
  if (window.frame == nullptr) return;
  unsigned flags = win::MF_BYCOMMAND | (state == 1 ? win::MF_GRAYED : win::MF_ENABLED);
  for (int command : projectMenuItems) window.frame->EnableMenuItem(command, flags);
}

void RecordWindowRect(MainWindow& window) {
  if (window.frame == nullptr) return;
  win::Rect rect = window.frame->GetWindowRect();
  // The settings hold short coordinates, and a braced list does not narrow by itself, hence the
  // casts. Coordinates must lie between -32768 and 32767 to be kept exactly.
  launcherState.windowRect = {static_cast<short>(rect.left), static_cast<short>(rect.top),
                              static_cast<short>(rect.right), static_cast<short>(rect.bottom)};
}

}  // namespace launcher
