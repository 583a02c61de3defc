// Information (command 132) and Version (command 200, F1): the project summary and the
// About dialog.
#pragma once

#include "launcher/main_window.h"

namespace launcher {

// Shows the loaded project's name, comment, work and backup folders and the five tools
// in a box captioned "Informations"; nothing while no project is loaded.
void OnInformation(MainWindow& window);

// Shows the About dialog "AboutBox" modally and returns when it is closed.
void OnVersion(MainWindow& window);

}  // namespace launcher
