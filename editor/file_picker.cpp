/*
 * Shows the entries of FileList as a grid of text cells and turns key presses into a cell index or
 * one of the two negative results. FilePicker draws once through DrawPicker, then loops: mark the
 * current cell, read a key, unmark it and let MoveHighlight change column and row. FileList is
 * shared state that must be filled beforehand, because its texts are drawn as they stand.
 */
#include "editor/file_picker.h"

#include "editor/editor_state.h"
#include "editor/screen/text_screen.h"
#include "editor/screen_text.h"
#include "platform/dos/drives.h"

namespace editor {

namespace {

constexpr short GridColumns = 5;
constexpr short GridRows = 20;
constexpr short CellWidth = 16;
constexpr short FirstGridRow = 2;
constexpr short FolderRow = 23;

void DrawPicker() {
  screen::PutText(0, 0, "File Refine .. Please Select");
  char folder[FolderSize];
  dos::GetCurrentFolder(folder, sizeof folder);
  PutLine(0, FolderRow, folder);  // a long Linux folder must not run into row 24
  screen::PutText(0, 24, "[L]Log Disk");
  // All 100 cells are drawn whatever the count, so entries behind the list's end must be empty
  // texts.
  for (short r = 0; r < GridRows; ++r) {
    for (short c = 0; c < GridColumns; ++c)
      screen::PutText(CellWidth * c, FirstGridRow + r, FileList[r * GridColumns + c]);
  }
}

// Moves the highlight by a cursor key; it stops at the grid's edges.
void MoveHighlight(unsigned char scan, short* c, short* r) {
  if (scan == screen::ScanUp && *r > 0)
    --*r;
  else if (scan == screen::ScanLeft && *c > 0)
    --*c;
  else if (scan == screen::ScanRight && *c < GridColumns - 1)
    ++*c;
  else if (scan == screen::ScanDown && *r < GridRows - 1)
    ++*r;
}

}  // namespace

short FilePicker(short count) {
  screen::BeginFullScreen();
  if (count == 0) return PickerLogDisk;
  DrawPicker();

  short c = 0, r = 0;
  unsigned char ch = 0;
  for (;;) {
    screen::MarkSpan(CellWidth * c, FirstGridRow + r, 1, CellWidth);
    screen::KeyEvent key = screen::ReadKey();
    screen::MarkSpan(CellWidth * c, FirstGridRow + r, 0, CellWidth);
    ch = screen::CharacterOf(key);
    if (ch == screen::KeyEsc || ch == screen::KeyEnter || ch == 'L' || ch == 'l') break;
    if (ch == 0) MoveHighlight(screen::ScanOf(key), &c, &r);
  }
  screen::EndFullScreen();
  if (ch == screen::KeyEsc) return PickerEscape;
  // Row 19, column 4 gives 19 * 5 + 4 = 99.
  if (ch == screen::KeyEnter) return r * GridColumns + c;
  return PickerLogDisk;
}

}  // namespace editor
