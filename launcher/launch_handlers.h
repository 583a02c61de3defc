// The commands that start one program from a setting of the loaded project.
// Each does nothing while no project is loaded, except OnEditProject, which starts
// ProfileEditor ("TALVO.PIF" until a project names another) at any time.
#pragma once

#include "launcher/main_window.h"

namespace launcher {

void OnFiler(MainWindow& window);    // Filer
void OnExecute(MainWindow& window);  // executeName
void OnBuild(MainWindow& window);    // BuildCommand
void OnClear(MainWindow& window);    // Clear
void OnDelete(MainWindow& window);   // Delete
void OnTool1(MainWindow& window);    // Tool1 to Tool5
void OnTool2(MainWindow& window);
void OnTool3(MainWindow& window);
void OnTool4(MainWindow& window);
void OnTool5(MainWindow& window);
void OnLanguageHelp(MainWindow& window);  // LanguageHelp
void OnMsDosPrompt(MainWindow& window);   // dosPrompt
void OnEditProject(MainWindow& window);   // ProfileEditor

// Opens the target selected in the list in the editor of its kind: "%s %s" with the
// editor's command line and the target's name. Does nothing when the list has no
// selection or the selection is not a target of the project.
void OnTargetDoubleClick(MainWindow& window);

}  // namespace launcher
