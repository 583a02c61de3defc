#include "editor/file_picker.h"
#include "editor/screen/text_screen.h"
#include "platform/dos/drives.h"

namespace editor {

short DrivePrompt() {
  screen::BeginFullScreen();
  screen::PutText(0, 1, "LogDisk:");
  short result = 0;
  for (;;) {
    screen::MarkCell(9, 1, 1);
    screen::KeyEvent key = screen::ReadKey();
    screen::MarkCell(9, 1, 0);
    unsigned char ch = screen::CharacterOf(key);
    // The letter is not checked against the drives present: the platform decides.
    int drive = dos::DriveOfLetter(static_cast<char>(ch));
    if (drive >= 0) {
      dos::SelectDrive(drive);
      result = 1;
      break;
    }
    if (ch == screen::KeyEsc) break;
  }
  screen::EndFullScreen();
  return result;
}

}  // namespace editor
