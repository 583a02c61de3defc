// The editor's process-wide state, one of each from start to exit: the project file
// being edited, the editor's own command, the project record, the field editor's mode
// and buffer, and the picker's list. These are the editor's only globals.
#pragma once

#include "editor/edit_field.h"
#include "project/project_definition.h"

namespace editor {

constexpr int PathSize = 256;
constexpr int EditBufferSize = 256;
constexpr int FileListEntries = 512;
constexpr int FileEntrySize = 15;  // "/" and a twelve-character 8.3 name, and a NUL

// The project define file being edited; a relative name is taken from the drive and
// folder in which the editor was started.
extern char projectFileName[PathSize];

// Why projectFileName could not be read, "" when it was read or is new. While it is set,
// Ctrl-S refuses to save over that file, until Ctrl-R names a file again.
extern char unreadReason[EditBufferSize];

// The command that starts this editor again; the default of the PROfile Editor item.
extern char editorPath[PathSize];

// The one project record that every screen edits in place.
extern project::ProjectDefinition projectDefinition;

// Which control keys end an edit as commands; each screen sets it before its first field.
extern EditMode editMode;

// The editor's one working buffer; every field is edited in it.
extern char editBuffer[EditBufferSize];

// The file picker's entries: "/NAME" for a folder, "NAME.EXT" for a program file;
// an entry whose first byte is 0 is empty.
extern char FileList[FileListEntries][FileEntrySize];

// Puts every record above back as at program start: all bytes zero, editMode Plain.
void ResetEditorState();

}  // namespace editor
