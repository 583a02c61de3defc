// Back Up (rotating the archives of generations 00 to 05, then running the backup) and
// the four Repair commands, which restore the target files from generations 00 to 03.
#pragma once

#include "launcher/main_window.h"

namespace launcher {

constexpr int NewestGeneration = 0;
constexpr int OldestGeneration = 5;

// 1 when a normal file of that name exists (read-only ones too), else 0.
short FileExists(const char* path);

constexpr int ArchivePathSize = 128;

// Composes "%s\%s%02d.LZH" with backupFolder, projectName and generation into path.
// Returns 1; 0 when it would not fit ArchivePathSize - 1 characters, and then path is
// empty.
short ArchivePath(char path[ArchivePathSize], int generation);

// Command 103: deletes generation 05, renames 04 to 00 one generation up in that order,
// then starts backupCommand, or the backup script when backupCommand is empty. A work
// folder that cannot be entered, or a backup folder that is not a folder on a mapped
// drive, moves no generation, starts nothing and shows "Execute Error[3]". A rotation
// that leaves generation 00 in place (a generation that cannot be deleted or renamed)
// starts nothing and shows "Execute Error[5]".
void OnBackUp(MainWindow& window);

// Commands 112 to 115: restore from generation 0, 1, 2 or 3.
void OnRepair(MainWindow& window);
void OnRepair1(MainWindow& window);
void OnRepair2(MainWindow& window);
void OnRepair3(MainWindow& window);

// Restores from the archive of restoreGeneration: deletes every target file in the work
// folder that the archive holds (by name, '\' as '/', without regard to case; the others
// stay) and starts "RepairTool archive". A missing archive shows "No back up file[%d]",
// one that is not a whole LZH archive "Broken back up file[%d]", a work folder that
// cannot be entered "Execute Error[3]", a repair tool that cannot be started (by the
// program start's CheckStart) "Execute Error[%d]" with its start result; each touches
// nothing. The work folder is current again afterwards.
void RestoreFromBackup(MainWindow& window);

}  // namespace launcher
