// The backup script "_B_A_C_K.BAT": archive lines for the target files, then the copy of
// the archive into the backup folder as generation 00 and its deletion.
#pragma once

#include <string>

namespace launcher {

constexpr const char* BackupScriptName = "_B_A_C_K.BAT";

// Room for an archive line, which may run past 127 characters with one target (below).
constexpr int ArchiveLineSize = 256;

// What joins the backup folder and an archive's name: '/' for a folder given as a Linux
// path ("/srv/bk"), in which a '\' would belong to the name; '\' for a DOS folder ("B:\BK").
char BackupFolderSeparator(const char* folder);

// Writes the script for the loaded project into the current folder (CR LF line ends),
// replacing an earlier one whole. Returns true when written (*err, when not null, is
// then "" or names a temporary that could not be removed); false when the file could not
// be written, the old one then as it was and *err telling why.
bool WriteBackupScript(std::string* err = nullptr);

// Builds the next archive line, "ArchiveTool projectName " and target names from
// batchCursor on, each followed by a blank, closed once it exceeds 95 characters.
// When the tool and the name alone already exceed 95 characters (but not 127), the line
// takes exactly one target, so that every target is still archived, and may then run
// past 127 characters (a line of several targets never does). Returns 1 when a line is
// in line; 0 when no target is left or the tool and the name exceed 127 characters.
short BuildArchiveLine(char line[ArchiveLineSize]);

}  // namespace launcher
