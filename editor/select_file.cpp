#include <cstdio>
#include <cstring>

#include "editor/editor_state.h"
#include "editor/file_picker.h"
#include "platform/dos/code_page.h"
#include "platform/dos/drives.h"

namespace editor {

namespace {

// Writes the full path of file in the current folder into destination, with exactly
// one backslash between folder and name (a slash behind a folder given as its Linux
// path, which has no faithful MS-DOS form). Returns 0, writing nothing, when it does
// not fit.
int ComposeChosenPath(const char* file, char* destination, int size) {
  char folder[FolderSize];
  if (!dos::GetCurrentFolder(folder, sizeof folder)) return 0;
  bool linuxPath = folder[0] == '/';
  size_t length = std::strlen(folder);
  if (!linuxPath && dos::LastSingleByte(folder) == '\\') folder[length - 1] = '\0';
  char path[FolderSize + FileEntrySize + 1];
  const char* separator = linuxPath ? "/" : "\\";
  int written = std::snprintf(path, sizeof path, "%s%s%s", folder, separator, file);
  if (written < 0 || written >= size) return 0;
  std::memcpy(destination, path, written + 1);
  return 1;
}

// The ways out of the browsing loop.
enum class Outcome { PickerEscape, DriveEscape, FileChosen };

Outcome Browse(char* destination, int size) {
  for (;;) {
    short count = BuildFileList();
    short i = FilePicker(count);
    if (i == PickerEscape) return Outcome::PickerEscape;
    if (i == PickerLogDisk) {
      if (DrivePrompt()) continue;
      return Outcome::DriveEscape;
    }
    const char* entry = FileList[i];
    if (entry[0] == '\0') continue;
    if (entry[0] == '/') {
      dos::ChangeFolder(entry + 1);  // a failure lists the same folder again
      continue;
    }
    if (ComposeChosenPath(entry, destination, size)) return Outcome::FileChosen;
  }
}

}  // namespace

short SelectFile(char* destination, int size) {
  char saved[FolderSize];
  int savedDrive = dos::CurrentDrive();
  int haveSaved = dos::GetCurrentFolder(saved, sizeof saved);

  Outcome outcome = Browse(destination, size);

  // The starting drive first, then its folder, as the editor found them.
  dos::SelectDrive(haveSaved ? dos::DriveOfLetter(saved[0]) : savedDrive);
  if (haveSaved) dos::ChangeFolder(saved);
  return outcome == Outcome::PickerEscape ? 0 : 1;
}

}  // namespace editor
