// The interpreter's commands on files: COPY, DEL (ERASE) and REN (RENAME). Paths are
// DOS paths (or Linux paths from "/"); messages go to standard output. Each returns
// true when it did its work, false when it showed an error.
#pragma once

#include <string>
#include <vector>

namespace doscmd {

// COPY SOURCE [TARGET]: a binary copy of one file onto a file or into a folder (the
// current folder when TARGET is left out). /A, /B and /V are accepted and ignored.
bool CopyCommand(const std::vector<std::string>& arguments);

// DEL PATTERN: deletes the normal files that match (wildcards * and ?); a folder stands
// for all its files. Deleting every file of a folder asks first; "N" there is no error.
bool DeleteCommand(const std::vector<std::string>& arguments);

// REN PATH NEWNAME: renames a file within its folder; never replaces a file.
bool RenameCommand(const std::vector<std::string>& arguments);

}  // namespace doscmd
