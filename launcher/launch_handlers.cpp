/*
 * Picks a text of the loaded project, copies it into launcherState.commandLine and has
 * LaunchCommand start it. Most handlers go through LaunchItemOfLoaded or LaunchFieldOfLoaded,
 * which return early while no project is loaded. OnExecute also asks for the DOS box to be kept,
 * OnEditProject skips the load check, and OnTargetDoubleClick composes its line from an editor and
 * a target name. They share one commandLine buffer, so each start overwrites the line before it.
 */
#include "launcher/launch_handlers.h"

#include <cstdio>

#include "launcher/launch_command.h"
#include "launcher/launcher_state.h"
#include "platform/win/list_box.h"
#include "project/fixed_text.h"

namespace launcher {
namespace {

using project::GeneralField;
using project::ProductItem;

// Copies a project text (at most 127 characters) into commandLine and starts it.
void LaunchText(MainWindow& window, const char* text) {
  // LaunchCommand takes no text and reads this buffer, so the copy must come first.
  project::CopyText(launcherState.commandLine, sizeof launcherState.commandLine, text);
  LaunchCommand(window);
}

void LaunchItemOfLoaded(MainWindow& window, ProductItem item) {
  if (launcherState.projectLoaded == 0) return;
  LaunchText(window, launcherState.project.item(item));
}

void LaunchFieldOfLoaded(MainWindow& window, GeneralField field) {
  if (launcherState.projectLoaded == 0) return;
  LaunchText(window, launcherState.project.field(field));
}

// The editor for a target kind; an unknown kind value takes the text editor.
const char* EditorOfKind(unsigned char kind) {
  const project::ProjectDefinition& p = launcherState.project;
  switch (static_cast<project::TargetKind>(kind)) {
    case project::TargetKind::Icon:
      return p.item(ProductItem::IconEditor);
    case project::TargetKind::Bitmap:
      return p.item(ProductItem::BitmapPainter);
    case project::TargetKind::Other:
      return p.item(ProductItem::OtherEditor);
    // Text has no case of its own and arrives here together with values outside the enumeration,
    // such as 7.
    default:
      return p.item(ProductItem::TextEditor);
  }
}

}  // namespace

void OnFiler(MainWindow& window) {
  LaunchItemOfLoaded(window, ProductItem::Filer);
}
// A console program's output stays readable: its DOS box waits for Enter at the end.
void OnExecute(MainWindow& window) {
  if (launcherState.projectLoaded == 0) return;
  const char* name = launcherState.project.field(GeneralField::executeName);
  // Repeats the copy of LaunchText, which has no parameter to pass keepBox on.
  project::CopyText(launcherState.commandLine, sizeof launcherState.commandLine, name);
  LaunchCommand(window, true);
}
void OnBuild(MainWindow& window) {
  LaunchItemOfLoaded(window, ProductItem::BuildCommand);
}
void OnClear(MainWindow& window) {
  LaunchItemOfLoaded(window, ProductItem::Clear);
}
void OnDelete(MainWindow& window) {
  LaunchItemOfLoaded(window, ProductItem::Delete);
}
void OnTool1(MainWindow& window) {
  LaunchItemOfLoaded(window, ProductItem::Tool1);
}
void OnTool2(MainWindow& window) {
  LaunchItemOfLoaded(window, ProductItem::Tool2);
}
void OnTool3(MainWindow& window) {
  LaunchItemOfLoaded(window, ProductItem::Tool3);
}
void OnTool4(MainWindow& window) {
  LaunchItemOfLoaded(window, ProductItem::Tool4);
}
void OnTool5(MainWindow& window) {
  LaunchItemOfLoaded(window, ProductItem::Tool5);
}
void OnLanguageHelp(MainWindow& window) {
  LaunchItemOfLoaded(window, ProductItem::LanguageHelp);
}
void OnMsDosPrompt(MainWindow& window) {
  LaunchFieldOfLoaded(window, GeneralField::dosPrompt);
}

// Before a project is loaded, LaunchCommand skips its final EnterWorkFolder, so the current folder
// stays where the start left it.
void OnEditProject(MainWindow& window) {
  LaunchText(window, launcherState.project.item(ProductItem::ProfileEditor));
}

void OnTargetDoubleClick(MainWindow& window) {
  if (launcherState.projectLoaded == 0 || window.targetList == nullptr) return;
  long index = window.targetList->SendMessage(win::LB_GETCURSEL, 0, 0);
  // A list without a selection answers with the negative LB_ERR. The upper bound keeps the index
  // within the targets in use: with two targets, 0 and 1 pass and 2 is turned away.
  if (index < 0 || index >= launcherState.targetCount) return;
  const project::TargetFile& target = launcherState.project.targets[index];
  // An editor setting may bring its own arguments, which land before the name: "ICONED.EXE -i" and
  // "APP.ICO" give "ICONED.EXE -i APP.ICO".
  project::FormatText(launcherState.commandLine, sizeof launcherState.commandLine, "%s %s",
                      EditorOfKind(target.kind), target.name);
  LaunchCommand(window);
}

}  // namespace launcher
