#include "editor/target_files_screen.h"

#include <cstdio>
#include <cstring>

#include "editor/edit_field.h"
#include "editor/editor_state.h"
#include "editor/screen/text_screen.h"
#include "project/fixed_text.h"
#include "project/project_keys.h"

namespace editor {

namespace {

constexpr short PageRows = 20;
constexpr short FirstListRow = 2;
constexpr short KindColumn = 5;
constexpr short NameColumn = 17;
constexpr short LimitColumn = 79;
constexpr short NameLength = project::TargetNameSize - 1;
constexpr short LastTop = project::MaxTargets - PageRows;

// EditField's command results on this screen are the kinds, from FirstCommandResult on.
constexpr short FirstKindResult = FirstCommandResult;

const char* KindLabel(unsigned char kind) {
  // A kind byte of an unknown value is taken as Text, as the file writer does.
  return kind <= static_cast<unsigned char>(project::TargetKind::Other)
             ? project::TargetKindLabels[kind]
             : project::TargetKindLabels[0];
}

void DrawTargetRow(short row, short index) {
  char number[12];
  std::snprintf(number, sizeof number, "[%03d]", index);
  const project::TargetFile& target = projectDefinition.targets[index];
  screen::PutText(0, FirstListRow + row, number);
  screen::PutText(KindColumn, FirstListRow + row, KindLabel(target.kind));
  screen::PutField(NameColumn, FirstListRow + row, target.name, LimitColumn);
}

// Moves the cursor by one entry for FieldNext (Enter, cursor down) or FieldPrevious
// (cursor up), scrolling the page at its top and bottom rows.
void MoveCursor(short step, short* top, short* row) {
  if (step == FieldNext) {
    if (*row < PageRows - 1) {
      ++*row;
    } else if (*top < LastTop) {
      ++*top;
      DrawTargetPage(*top);
    }
  } else if (*row > 0) {
    --*row;
  } else if (*top > 0) {
    --*top;
    DrawTargetPage(*top);
  }
}

}  // namespace

void DrawTargetPage(short top) {
  for (short i = 0; i < PageRows && top + i < project::MaxTargets; ++i) DrawTargetRow(i, top + i);
}

void TargetFilesScreen() {
  screen::BeginFullScreen();
  screen::PutText(0, 0, "[Edit and Archive Target File Definithin]");
  screen::PutText(0, 24, "[^T]Normal [^I]Icon file  [^B]Bitmap  [^O]Other Type");
  DrawTargetPage(0);
  short top = 0, row = 0;
  editMode = EditMode::Targets;
  for (;;) {
    project::TargetFile& target = projectDefinition.targets[top + row];
    std::memset(editBuffer, 0, sizeof editBuffer);
    project::CopyText(editBuffer, sizeof editBuffer, target.name);
    short r = EditField(NameColumn, FirstListRow + row, editBuffer, NameLength, LimitColumn);
    if (r != FieldEscaped) project::CopyText(target.name, sizeof target.name, editBuffer);
    screen::PutField(NameColumn, FirstListRow + row, target.name, LimitColumn);
    if (r >= FirstKindResult) {
      target.kind = static_cast<unsigned char>(r - FirstKindResult);
      DrawTargetPage(top);
    } else if (r == FieldNext || r == FieldPrevious) {
      MoveCursor(r, &top, &row);
    } else {
      break;
    }
  }
  screen::EndFullScreen();
}

}  // namespace editor
