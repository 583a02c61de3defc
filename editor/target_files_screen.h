// The target files screen: the names and kinds of the project's 200 target files.
#pragma once

namespace editor {

// Edits the target list on a page of twenty rows that scrolls one entry at a time,
// until Esc; Ctrl-T, Ctrl-I (Tab), Ctrl-B and Ctrl-O set the kind of the entry under
// the cursor. Changes the project record in memory only.
void TargetFilesScreen();

// Writes list rows 2 to 21 for the entries top to top + 19, each row in full (index,
// kind label, name and blanks behind it); no row for an index above 199.
void DrawTargetPage(short top);

}  // namespace editor
