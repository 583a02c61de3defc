// The line loop shared by the editor's and the launcher's readers of a project define file.
#pragma once

#include "project/project_definition.h"

namespace dos {
class TextFile;
}

namespace project {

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
