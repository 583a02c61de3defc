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
    unsigned char ch = static_cast<unsigned char>(key & 0xFF);
    // The letter is not checked against the drives present: the platform decides.
    if (ch >= 'A' && ch <= 'Z') {
      dos::SelectDrive(ch - 'A');
      result = 1;
      break;
    }
    if (ch >= 'a' && ch <= 'z') {
      dos::SelectDrive(ch - 'a');
      result = 1;
      break;
    }
    if (ch == 27) break;
  }
  screen::EndFullScreen();
  return result;
}

}  // namespace editor
