// The drive table and the current drive and folders: MS-DOS's view of the host file system.
//
// Drives are numbered 0 = A to 25 = Z. DOS_DRIVES maps letters to host folders
// ("A=/srv/floppy;C=/home/me/dos"); when it is not set, the [DRIVES] section of
// VORLAN.INI does, one "C=/home/me/dos" a line (drive_settings.h). Z: is "/" unless a
// drive entry names Z; every other drive is absent. The host working folder always equals the
// current drive's current folder, and DOS_DRIVES and DOS_FOLDERS are kept in the environment so
// that a started program inherits the drive table and every drive's current folder.
#pragma once

#include <string>

namespace dos {

constexpr int DriveCount = 26;

// The drive number (0 = A) of a letter in either case; -1 for any other character.
int DriveOfLetter(char letter);

// The upper-case letter of drive (0 = A), which must be 0 to DriveCount - 1.
char DriveLetter(int drive);

// Reads DOS_DRIVES (else VORLAN.INI's [DRIVES]), DOS_FOLDERS and the host working
// folder and sets up the table. An entry that maps no drive (not "X=folder", no folder,
// a folder that does not exist) is reported on standard error, one line naming where it
// stands, the entry and why, and ignored; only good entries are handed on to started programs.
// It also sets the code page in force (InitCodePage), reporting a refused value the same way;
// the [DRIVES] section's "CodePage=" entry is no drive.
// Every program calls it first thing, so the report comes at start; tests call it again after
// changing the environment.
void InitDrives();

// 1 when drive (0 = A) is mapped, else 0.
int DriveExists(int drive);

// Why the last entry for drive (0 = A) was ignored, as standard error was told it
// ('VORLAN.INI [DRIVES] entry "C=~/dos" ignored: ...'); empty when none was.
std::string IgnoredDriveEntry(int drive);

// The host folder that drive (0 = A) maps to, with no trailing slash except for "/";
// empty for an absent drive.
std::string DriveRoot(int drive);

// The current drive, 0 = A.
int CurrentDrive();

// Makes drive (0 = A) current; the host working folder follows its current folder.
// An absent drive or a number out of range has no effect.
void SelectDrive(int drive);

// Makes the folder named by path the current folder of its drive ("A:WORK" is taken
// from A's current folder, "\WORK" from the current drive's root). A Linux path
// ("/home/me") also makes its drive current. Returns 1 on success; 0 when the folder
// does not exist or its drive is absent, and then nothing changes.
int ChangeFolder(const char* path);

// Writes the current drive's current folder in MS-DOS form into out: "A:\" for a root,
// "A:\WORK\SUB" otherwise (no trailing backslash), names as they stand on disk. A folder
// whose names hold a backslash has no faithful MS-DOS form: its Linux path is written
// ("/tmp/x\y"), which names it.
// Returns 1; 0 when it does not fit in size bytes (out is then "" if size > 0).
int GetCurrentFolder(char* out, int size);

// The current folder of drive (0 = A) below its root, in MS-DOS form without the drive:
// "\" for the root, "\WORK\SUB" otherwise; its Linux path when a name in it holds a
// backslash (see GetCurrentFolder); empty for an absent drive.
std::string DriveFolder(int drive);

}  // namespace dos
