/*
 * Runs the edit loop of a full-screen form whose rows are consecutive text fields of
 * projectDefinition. Each pass copies the current item into the shared editBuffer and lets
 * EditField change that copy. The copy goes back into the record when the cursor moves on or the
 * file picker accepts. Drawing reads the record, so an item must be stored before its row is
 * redrawn.
 */
#include "editor/product_items_screen.h"

#include <cstring>

#include "editor/edit_field.h"
#include "editor/editor_state.h"
#include "editor/file_picker.h"
#include "editor/screen/text_screen.h"
#include "project/fixed_text.h"
#include "project/project_keys.h"

namespace editor {

namespace {

constexpr short FirstItemRow = 2;
constexpr short ValueColumn = 16;
constexpr short LimitColumn = 79;
constexpr short ItemLength = 120;
constexpr short LastItem = project::ProductItemCount - 1;

// The EditField result of Ctrl-R on this screen.
constexpr short RefineFile = FirstCommandResult;

char* ItemText(short item) {
  return projectDefinition.text[project::GeneralFieldCount + item];
}

void StoreItem(short item) {
  project::CopyText(ItemText(item), project::TextFieldSize, editBuffer);
}

}  // namespace

void DrawProductItems() {
  screen::PutText(0, 0, "[Define Product Items]");
  for (short k = 0; k < project::ProductItemCount; ++k) {
    screen::PutText(0, FirstItemRow + k, project::ProductItemLabels[k]);
    screen::PutField(ValueColumn, FirstItemRow + k, ItemText(k), LimitColumn);
  }
  screen::PutText(0, 20, "[^R]Refine File");
}

void ProductItemsScreen() {
  screen::BeginFullScreen();
  DrawProductItems();
  editMode = EditMode::ProductItems;
  short current = 0;
  for (;;) {
    // Cleared in full, so that no tail of a longer previous item stays behind the copied text.
    std::memset(editBuffer, 0, sizeof editBuffer);
    project::CopyText(editBuffer, sizeof editBuffer, ItemText(current));
    short r = EditField(ValueColumn, FirstItemRow + current, editBuffer, ItemLength, LimitColumn);
    if (r == FieldEscaped) break;
    if (r == FieldNext || r == FieldPrevious) {
      StoreItem(current);
      screen::PutField(ValueColumn, FirstItemRow + current, ItemText(current), LimitColumn);
      // On the first or last row the cursor stays put, but the text is already stored and is
      // loaded again.
      if (r == FieldNext && current < LastItem)
        ++current;
      else if (r == FieldPrevious && current > 0)
        --current;
    } else if (r == RefineFile) {
      // The path must fit the item as typing would: at most ItemLength characters.
      if (SelectFile(editBuffer, ItemLength + 1)) StoreItem(current);
      // Redrawn after a refusal too; the next pass then reloads the stored item, dropping what was
      // typed.
      screen::BeginFullScreen();
      DrawProductItems();
    }
  }
  screen::EndFullScreen();
}

}  // namespace editor
