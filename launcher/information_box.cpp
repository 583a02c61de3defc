/*
 * Builds the project summary in the shared buffer launcherState.infoText and shows it in a message
 * box, and opens the About dialog from its template. OnInformation starts the text with FormatText
 * and then extends it piece by piece, so the order of the calls is the order of the lines shown.
 */
#include "launcher/information_box.h"

#include <cstring>

#include "launcher/launcher_state.h"
#include "launcher/resources/about_box.h"
#include "platform/win/message_box.h"
#include "project/fixed_text.h"

namespace launcher {
namespace {

using project::GeneralField;
using project::ProductItem;

// Finds the end by the NUL and passes on only the room left in infoText, terminator included.
void Append(const char* text) {
  size_t length = std::strlen(launcherState.infoText);
  project::CopyText(launcherState.infoText + length,
                    static_cast<int>(sizeof launcherState.infoText - length), text);
}

// An unset tool keeps its line: an empty command is shown as "(Not Defined)".
void AppendTool(const char* label, ProductItem tool) {
  const char* command = launcherState.project.item(tool);
  Append(label);
  Append(command[0] != '\0' ? command : "(Not Defined)");
}

}  // namespace

void OnInformation(MainWindow& window) {
  if (launcherState.projectLoaded == 0) return;
  const project::ProjectDefinition& p = launcherState.project;
  // Must come before the first Append, because it replaces the text of an earlier call.
  project::FormatText(launcherState.infoText, sizeof launcherState.infoText, "Project: %s\n",
                      p.field(GeneralField::projectName));
  Append(p.field(GeneralField::comment));
  Append("\nWorkDir: ");
  Append(p.field(GeneralField::workFolder));
  Append("\nPackDir: ");
  Append(p.field(GeneralField::backupFolder));
  AppendTool("\nTool 1 : ", ProductItem::Tool1);
  AppendTool("\nTool 2 : ", ProductItem::Tool2);
  AppendTool("\nTool 3 : ", ProductItem::Tool3);
  AppendTool("\nTool 4 : ", ProductItem::Tool4);
  AppendTool("\nTool 5 : ", ProductItem::Tool5);
  Append("\n");
  window.messageBoxes->MessageBox(window.owner, launcherState.infoText, "Informations", win::MB_OK);
}

// Without the template or a dialogBoxes object nothing is shown.
void OnVersion(MainWindow& window) {
  const win::DialogTemplate* about = FindDialogTemplate("AboutBox");
  if (about != nullptr && window.dialogBoxes != nullptr)
    window.dialogBoxes->DialogBox(window.owner, *about);
}

}  // namespace launcher
