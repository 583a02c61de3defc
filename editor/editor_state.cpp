/*
 * Defines the one copy of each global that the screens share and clears them in place; sizeof
 * covers the full array in each memset, and a global added here needs its own line in
 * ResetEditorState.
 */
#include "editor/editor_state.h"

#include <cstring>

namespace editor {

char projectFileName[PathSize];
char unreadReason[EditBufferSize];
char editorPath[PathSize];
project::ProjectDefinition projectDefinition;
EditMode editMode = EditMode::Plain;
char editBuffer[EditBufferSize];
char FileList[FileListEntries][FileEntrySize];

void ResetEditorState() {
  project::ClearProject(&projectDefinition);
  std::memset(projectFileName, 0, sizeof projectFileName);
  std::memset(editorPath, 0, sizeof editorPath);
  std::memset(unreadReason, 0, sizeof unreadReason);
  std::memset(FileList, 0, sizeof FileList);
  std::memset(editBuffer, 0, sizeof editBuffer);
  editMode = EditMode::Plain;
}

}  // namespace editor
