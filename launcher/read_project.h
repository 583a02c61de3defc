// Read Project (command 110): a project define file chosen in the file-open dialog
// becomes the loaded project, and the window is rebuilt around it.
#pragma once

#include "launcher/main_window.h"

namespace launcher {

constexpr int ChosenTextSize = 257;  // 256 characters and a NUL

// Runs the dialog: the filter "Text Files (*.pro)", default extension "txt", the
// read-only box hidden, in the current folder. Returns 1 when the user chose a file with
// OK (path and title then hold its DOS path and its name), 0 on Cancel.
short ChooseProjectFile(MainWindow& window, char path[ChosenTextSize], char title[ChosenTextSize]);

// Loads the project file at path (title: its name) as a successful Read Project does:
// the controls rebuilt, projectLoaded set, the backup script written, the menus enabled.
// Returns 1; 0 after showing why the file did not load (nothing else changed).
short OpenProjectFile(MainWindow& window, const char* path, const char* title);

// Chooses and loads a project. A file that does not open, or a path longer than
// projectPath holds, shows "Opening %s returned a 0x%lx." (caption "File Open Error")
// and keeps the earlier project. A work folder that cannot be entered is named in a box
// once, and no backup script is written.
void OnReadProject(MainWindow& window);

}  // namespace launcher
