#include "editor/editor_state.h"

namespace editor {

char projectFileName[PathSize];
char editorPath[PathSize];
project::ProjectDefinition projectDefinition;
char FileList[FileListEntries][FileEntrySize];

}  // namespace editor
