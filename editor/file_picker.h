// Choosing a program file by browsing folders and drives.
#pragma once

namespace editor {

// Room for the current folder in MS-DOS form: on Linux it may be as long as any host
// path, far beyond MS-DOS's 64 characters.
constexpr int FolderSize = 4096;

// FilePicker's results other than a cell index.
constexpr short PickerEscape = -1;
constexpr short PickerLogDisk = -2;

// Fills FileList from the current folder of the current drive: first every plain
// subfolder as "/NAME" (with "/." and "/.." below a root), then the *.EXE, *.COM,
// *.BAT and *.PIF files, each group in the order the directory search gives.
// Returns the number of entries stored, 0 to 512.
short BuildFileList();

// Shows the first 100 entries of FileList as five columns by twenty rows and moves a
// highlight over them. Returns the highlighted cell (0 to 99) for Enter, PickerEscape
// for Esc, PickerLogDisk for L or l, and PickerLogDisk at once when count is 0.
short FilePicker(short count);

// Asks for a drive letter. Returns 1 when a letter was typed and that drive selected
// (an absent drive changes nothing), 0 for Esc.
short DrivePrompt();

// Lets the user pick a program file and writes its full path ("A:\TOOLS\EDIT.EXE")
// into destination, which holds size bytes; a path that would not fit is not offered
// as a choice. Returns 0 when the user left the picker with Esc, 1 when a file was
// chosen or the drive prompt was left with Esc (then destination is untouched).
// The current drive and its current folder are always put back as they were.
short SelectFile(char* destination, int size);

}  // namespace editor
