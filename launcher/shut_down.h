// Quit All (command 102) and the close sequence that runs whenever the main window is
// destroyed: Quit All, the window manager's close button, Alt+F4.
#pragma once

#include "launcher/main_window.h"

namespace launcher {

// Records the window's rectangle, deletes "_B_A_C_K.BAT" from the current folder, writes
// the settings and destroys the window (the close sequence follows).
void OnQuitAll(MainWindow& window);

// Step 1 of the close sequence, while the window still exists: records its rectangle.
void BeginCloseSequence(MainWindow& window);

// The rest, once the window is gone: with a project loaded, deletes the seven controls
// and "_B_A_C_K.BAT" in the work folder; then writes the settings and releases the
// accelerator table.
void EndCloseSequence(MainWindow& window);

}  // namespace launcher
