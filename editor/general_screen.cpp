#include "editor/general_screen.h"

#include <cstring>
#include <string>

#include "editor/edit_field.h"
#include "editor/editor_startup.h"
#include "editor/editor_state.h"
#include "editor/product_items_screen.h"
#include "editor/screen/text_screen.h"
#include "editor/target_files_screen.h"
#include "project/fixed_text.h"
#include "project/project_keys.h"
#include "project/project_writer.h"

namespace editor {

namespace {

constexpr short FirstFieldRow = 4;
constexpr short ValueColumn = 14;
constexpr short LimitColumn = 79;
constexpr short FileNameRow = 20;
constexpr short FileNameColumn = 22;
constexpr short FileNameLength = 120;
constexpr short ReasonColumn = 24;  // behind "Cannot write this file,"
constexpr short LastField = project::GeneralFieldCount - 1;

// The longest input of each general field, in GeneralField order.
constexpr short generalFieldMaxLength[project::GeneralFieldCount] = {8,   120, 120, 120,
                                                                     120, 120, 120};

struct ScreenLine {
  short row;
  const char* text;
};

// The fixed texts of the screen, the five command lines among them.
constexpr ScreenLine fixedLines[] = {
    {0, "Project Define File Editor version 1.7"},
    {2, "[Define General]"},
    {12, "->[^T] Define Target Files"},
    {13, "->[^P] Define Product Items"},
    {14, "->[^S] Save Project Define File"},
    {15, "->[^R] Rename & Read Project File"},
    {16, "->[^Q] Exit from PROfile Editor"},
    {FileNameRow, "Project Define File:"},
};

void DrawGeneralScreen() {
  for (const ScreenLine& line : fixedLines) screen::PutText(0, line.row, line.text);
  for (short i = 0; i < project::GeneralFieldCount; ++i) {
    screen::PutText(0, FirstFieldRow + i, project::GeneralFieldLabels[i]);
    screen::PutField(ValueColumn, FirstFieldRow + i, projectDefinition.text[i], LimitColumn);
  }
  screen::PutField(FileNameColumn, FileNameRow, projectFileName, LimitColumn);
}

// Zeroes the whole buffer first, so no bytes of a longer earlier value remain behind the new text.
void LoadBuffer(const char* value) {
  std::memset(editBuffer, 0, sizeof editBuffer);
  project::CopyText(editBuffer, sizeof editBuffer, value);
}

// Edits the fields until a command key; every result but Esc stores the field.
GeneralCommand EditGeneralFields() {
  editMode = EditMode::General;
  short current = 0;
  for (;;) {
    char* value = projectDefinition.text[current];
    LoadBuffer(value);
    short r = EditField(ValueColumn, FirstFieldRow + current, editBuffer,
                        generalFieldMaxLength[current], LimitColumn);
    // After Esc the stored value goes back into the buffer, so the redraw below shows it instead
    // of the dropped typing.
    if (r == FieldEscaped)
      LoadBuffer(value);
    else
      project::CopyText(value, project::TextFieldSize, editBuffer);
    // Editing may have scrolled a long value; this shows it from its first character again.
    screen::PutField(ValueColumn, FirstFieldRow + current, editBuffer, LimitColumn);
    // Results from FirstCommandResult up carry GeneralCommand's numbers, so Ctrl-S arrives as 5.
    // The field is already stored by now.
    if (r >= FirstCommandResult) return static_cast<GeneralCommand>(r);
    // At the first or last field the index stays, and the loop edits the same field again.
    if (r == FieldNext && current < LastField)
      ++current;
    else if (r == FieldPrevious && current > 0)
      --current;
  }
}

void RunCommand(GeneralCommand command) {
  switch (command) {
    case GeneralCommand::ProductItems:
      ProductItemsScreen();
      break;
    case GeneralCommand::RenameAndRead:
      RenameAndRead();
      break;
    case GeneralCommand::Save:
      SaveProject();
      break;
    case GeneralCommand::TargetFiles:
      TargetFilesScreen();
      break;
    case GeneralCommand::Exit:
      break;  // the caller ends the editor
  }
}

}  // namespace

GeneralCommand GeneralScreen() {
  std::memset(editBuffer, 0, sizeof editBuffer);
  screen::BeginFullScreen();
  DrawGeneralScreen();
  GeneralCommand command = EditGeneralFields();
  RunCommand(command);
  screen::EndFullScreen();
  return command;
}

namespace {

// Shows a failure on rows 18 and 19, the reason behind text, and waits for a key.
void ShowFailure(const char* text, const std::string& why) {
  screen::PutText(0, 18, text);
  // The reason on the same row, cut to what is left of it.
  char reason[LimitColumn - ReasonColumn + 2];
  project::CopyText(reason, sizeof reason, why.c_str());
  screen::PutText(ReasonColumn, 18, reason);
  screen::PutText(0, 19, "Press any key !");
  screen::ReadKey();
}

}  // namespace

void SaveProject() {
  // The record of a file that could not be read is not that file: saving it over the
  // file would lose what could not be read.
  if (unreadReason[0] != '\0') {
    ShowFailure("Cannot write this file,", std::string("not read: ") + unreadReason);
    return;
  }
  std::string err;
  if (!project::WriteProjectFile(projectFileName, projectDefinition, &err))
    ShowFailure("Cannot write this file,", err);
  else if (!err.empty())
    ShowFailure("Saved, but not cleaned:", err);
}

void RenameAndRead() {
  std::memset(editBuffer, 0, sizeof editBuffer);
  screen::PutText(0, FileNameRow, "Project Define File:");
  project::CopyText(editBuffer, sizeof editBuffer, projectFileName);
  editMode = EditMode::Plain;
  short r = EditField(FileNameColumn, FileNameRow, editBuffer, FileNameLength, LimitColumn);
  if (r == FieldEscaped) return;
  project::CopyText(projectFileName, sizeof projectFileName, editBuffer);
  std::memset(unreadReason, 0, sizeof unreadReason);  // the user has named the file again
  if (!AskReadConfirm()) return;
  std::string err;
  if (!LoadProjectOrDefaults("Read Project Define File", &err))
    ShowFailure("Cannot read this file,", err);
}

bool AskReadConfirm() {
  screen::PutText(0, 21, "Read ? <Y/N>");
  screen::ShowPromptCursor();
  unsigned char code = 0;
  do {
    code = screen::CharacterOf(screen::ReadKey());
    // Folds lower case to upper: 'y' is 0x79 and becomes 0x59, 'Y'.
    if (code > 0x60) code = static_cast<unsigned char>(code - 0x20);
  } while (code != 'Y' && code != 'N');
  screen::HideCursor();
  return code == 'Y';
}

}  // namespace editor
