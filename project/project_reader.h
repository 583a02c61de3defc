// Reading a project define file, and the line loop the editor's and the launcher's
// readers share.
#pragma once

#include <string>

#include "project/project_definition.h"

namespace dos {
class TextFile;
}

namespace project {

// Reads the file at path (a DOS path) over the record, clearing nothing first.
// Returns true when the file was opened and read to its end. False, with *err (when not
// null) telling why, when it did not open (the record is then untouched) or a read
// failed on the way (the record then holds what was read before).
bool ReadProjectFile(const char* path, ProjectDefinition* project, std::string* err = nullptr);

// Longest piece of a line taken by one read; a longer line goes on as the next line.
constexpr int LinePieceLength = 254;

// Reads the open file line by line into the record, until the end of the file or a
// line whose first byte is NUL: "-" lines fill general fields (N E C W S P R) and
// targets (T I B O, names cut to 24 characters, at most MaxTargets, from entry 0 up;
// a line with no name takes no entry),
// "+" lines fill product items A to Q; key letters in either case; every other line
// is ignored. A value is cut to 127 characters. Clears nothing first.
// Returns the number of target lines taken, 0 to MaxTargets.
int ReadProjectLines(dos::TextFile* file, ProjectDefinition* project);

}  // namespace project
