// The product items screen: the seventeen tool command lines of the project.
#pragma once

namespace editor {

// Edits the product items, one a row, until Esc; Ctrl-R fills the item under the
// cursor from the file picker. Changes the project record in memory only.
void ProductItemsScreen();

// Writes the title, the seventeen labels and values and the key line on a cleared screen.
void DrawProductItems();

}  // namespace editor
