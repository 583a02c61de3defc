// Fuzz target: the whole editor in-process, from its command line to Ctrl-Q, on
// scripted keys, over a sandbox of drives holding a project, programs for the picker
// and a read-only project. At every key wait:
// - every text of the project record, the file name, the editor's own command and the
//   working buffer ends with a NUL and zeros behind it;
// - the screen shows exactly one cursor: one reversed cell inside a field of the screen
//   shown (or the drive prompt's), or one picker cell of 16; no reversed cell only
//   while the console's own cursor or "Press any key !" asks for a key;
// - every row of the screen shown holds its stored value, but the row being edited.
// At the end, the record written and read again is the record.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/edit_field.h"
#include "editor/editor_startup.h"
#include "editor/editor_state.h"
#include "editor/screen/scripted_console.h"
#include "fuzz/fuzz_support.h"
#include "project/project_definition.h"
#include "project/project_keys.h"
#include "project/project_reader.h"
#include "project/project_writer.h"

namespace {

using screen::Columns;
using screen::KeyEvent;
using screen::TextMemory;

fuzz::Sandbox* sandbox;

std::string Cells(const TextMemory& memory, int column, int row, int count) {
  std::string text;
  for (int i = 0; i < count; ++i)
    text += static_cast<char>(memory.characters[(row * Columns + column + i) * 2]);
  return text;
}

bool Shows(const TextMemory& memory, int row, const char* text) {
  return Cells(memory, 0, row, static_cast<int>(strlen(text))) == text;
}

void RequireCleanState() {
  fuzz::RequireCleanRecord(editor::projectDefinition, "project");
  fuzz::RequireCleanField(editor::editBuffer, sizeof editor::editBuffer, "editBuffer");
  fuzz::RequireCleanField(editor::projectFileName, sizeof editor::projectFileName,
                          "projectFileName");
  fuzz::RequireCleanField(editor::editorPath, sizeof editor::editorPath, "editorPath");
  for (const char* entry : editor::FileList) {
    if (!memchr(entry, '\0', editor::FileEntrySize)) fuzz::Fail("a FileList entry has no NUL");
  }
}

// Where the one reversed cell may stand on the screen shown: the rows of its fields
// and the first column of their values.
struct FieldArea {
  const char* title;
  int titleRow, firstRow, lastRow, firstColumn;
};
constexpr FieldArea fieldAreas[] = {
    {"[Define General]", 2, 4, 10, 14},
    {"[Define General]", 2, 20, 20, 22},  // the project file name of Rename & Read
    {"[Define Product Items]", 0, 2, 18, 16},
    {"[Edit and Archive Target File Definithin]", 0, 2, 21, 17},
    {"LogDisk:", 1, 1, 1, 9},
};

// Returns the row of a one-cell cursor, -1 for none or a picker cell.
int RequireOneCursor(const TextMemory& memory) {
  std::vector<int> reversed;
  for (int cell = 0; cell < Columns * screen::Rows; ++cell) {
    if (memory.attributes[cell * 2] & screen::ReverseBit) reversed.push_back(cell);
  }
  if (reversed.empty()) {
    if (memory.cursorShown || Shows(memory, 19, "Press any key !")) return -1;
    fuzz::Fail("no cursor on the screen");
  }
  int column = reversed[0] % Columns, row = reversed[0] / Columns;
  if (reversed.size() == 16) {
    bool run = reversed.back() == reversed[0] + 15 && column % 16 == 0 && row >= 2 && row <= 21;
    if (!run || !Shows(memory, 0, "File Refine .. Please Select"))
      fuzz::Fail("16 reversed cells from %d:%d, not a picker cell", row, column);
    return -1;
  }
  if (reversed.size() != 1)
    fuzz::Fail("%zu reversed cells, from %d:%d", reversed.size(), row, column);
  for (const FieldArea& area : fieldAreas) {
    if (!Shows(memory, area.titleRow, area.title)) continue;
    if (row >= area.firstRow && row <= area.lastRow && column >= area.firstColumn) return row;
  }
  fuzz::Fail("the cursor at %d:%d is in no field of the screen shown:\n%s", row, column,
             Cells(memory, 0, 0, 160).c_str());
}

// The cells a field shows for value: its first characters up to column 78, then blanks.
std::string FieldCells(const char* value, int column) {
  std::string cells(value, strnlen(value, 79 - column));
  cells.resize(79 - column, ' ');
  return cells;
}

// Every row of a values screen shows its field's stored value, but the row being edited
// (it shows the working buffer).
void RequireValuesShown(const TextMemory& memory, int editedRow) {
  const project::ProjectDefinition& p = editor::projectDefinition;
  auto require = [&](int row, int column, const char* value, const char* what) {
    if (row == editedRow || Cells(memory, column, row, 79 - column) == FieldCells(value, column))
      return;
    fuzz::Fail("%s on row %d shows \"%s\", stored \"%s\"", what, row,
               fuzz::Printable(Cells(memory, column, row, 79 - column)).c_str(),
               fuzz::Printable(value).c_str());
  };
  if (Shows(memory, 2, "[Define General]")) {
    for (int f = 0; f < project::GeneralFieldCount; ++f) require(4 + f, 14, p.text[f], "a field");
    require(20, 22, editor::projectFileName, "the file name");
  } else if (Shows(memory, 0, "[Define Product Items]")) {
    for (int k = 0; k < project::ProductItemCount; ++k)
      require(2 + k, 16, p.text[project::GeneralFieldCount + k], "an item");
  } else if (Shows(memory, 0, "[Edit and Archive Target File Definithin]")) {
    for (int row = 2; row < 22; ++row) {
      std::string number = Cells(memory, 0, row, 5);
      int index = atoi(number.c_str() + 1);
      if (number[0] != '[' || index < 0 || index >= project::MaxTargets)
        fuzz::Fail("target row %d is numbered \"%s\"", row, number.c_str());
      const project::TargetFile& target = p.targets[index];
      require(row, 17, target.name, "a target");
      const char* label = project::TargetKindLabels[target.kind];
      if (row != editedRow && Cells(memory, 5, row, 11) != label)
        fuzz::Fail("target %d shows kind \"%s\"", index, Cells(memory, 5, row, 11).c_str());
    }
  }
}

class CheckingConsole : public screen::ScriptedConsole {
 public:
  using ScriptedConsole::ScriptedConsole;
  KeyEvent WaitKey(const TextMemory& memory) override {
    RequireCleanState();
    int editedRow = RequireOneCursor(memory);
    RequireValuesShown(memory, editedRow);
    KeyEvent key = ScriptedConsole::WaitKey(memory);
    shownScreens.clear();  // only the screen of this wait is looked at
    return key;
  }
};

// One key a byte; 0xF0 to 0xF4 are DEL and the four cursor keys, 0xF5 takes the next two
// bytes as a whole KeyEvent. A "/" is typed as "\": the editor saves where a path leads,
// and a Linux path would lead out of the sandbox.
std::vector<KeyEvent> KeysOf(const uint8_t* data, size_t size) {
  std::vector<KeyEvent> keys;
  for (size_t i = 0; i < size; ++i) {
    uint8_t b = data[i];
    if (b >= 0xF0 && b <= 0xF4) {
      keys.push_back(static_cast<KeyEvent>((screen::ScanDelete + (b - 0xF0)) << 8));
    } else if (b == 0xF5 && i + 2 < size) {
      keys.push_back(static_cast<KeyEvent>(data[i + 1] | data[i + 2] << 8));
      i += 2;
    } else {
      keys.push_back(b == '/' ? '\\' : b);
    }
  }
  for (KeyEvent& key : keys) {
    if ((key & 0xFF) == '/') key = static_cast<KeyEvent>((key & 0xFF00) | '\\');
  }
  // Out of every screen and prompt, then Ctrl-Q.
  for (int i = 0; i < 3; ++i) {
    for (KeyEvent key : {KeyEvent{27}, KeyEvent{27}, KeyEvent{'n'}, KeyEvent{17}})
      keys.push_back(key);
  }
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  sandbox = new fuzz::Sandbox(
      "ACDZ", {
                  {"A:\\FUZZ.PRO",
                   "-NSAMPLE\r\n-WA:\\\r\n+AA:\\TOOLS\\LHA.EXE\r\n-TSAMPLE.C\r\n-ILOGO.ICO\r\n", 0},
                  {"A:\\RO.PRO", "-NREADONLY\r\n", 0444},
                  {"A:\\TOOLS\\LHA.EXE", "", 0},
                  {"A:\\TOOLS\\SUB\\", "", 0},
                  {"A:\\BUILD.BAT", "", 0},
                  {"A:\\talvo", "", 0755},
                  {"C:\\COMMAND.COM", "", 0},
                  {"D:\\EDIT.EXE", "", 0},
              });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return -1;
  sandbox->Reset();
  auto console = std::make_unique<CheckingConsole>(KeysOf(data, size));
  screen::InstallConsole(std::move(console));
  editor::ResetEditorState();

  const char* argv[] = {"talvo", "A:\\FUZZ.PRO"};
  {
    fuzz::QuietOutput quiet;  // the editor's message after a read
    if (editor::RunEditor(2, argv, "") != editor::ExitStatus) fuzz::Fail("exit status not 3");
  }
  RequireCleanState();
  static project::ProjectDefinition again;
  if (!project::WriteProjectFile("C:\\CHECK.PRO", editor::projectDefinition))
    fuzz::Fail("cannot write the edited record");
  project::ClearProject(&again);
  project::ReadProjectFile("C:\\CHECK.PRO", &again);
  fuzz::RequireSame(again, fuzz::Listed(editor::projectDefinition), "edited, written, read");
  screen::InstallConsole(nullptr);
  return 0;
}
