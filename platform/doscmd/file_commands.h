// The interpreter's commands on files: COPY, DEL (ERASE) and REN (RENAME). Each takes
// the text after its name; paths are DOS paths (or Linux paths from "/"), wildcards "*"
// and "?" allowed; messages go to the console. Each returns true when it did its work,
// false when it showed an error.
#pragma once

#include <string>

namespace doscmd {

// COPY SOURCE[+SOURCE...] [TARGET] [/A] [/B] [/V]: each file onto a file, a folder (the
// current folder when TARGET is left out) or a wildcard name made from its own; sources
// joined with "+", or a wildcard source onto one file, are written one after the other
// into one file, leaving out a later one that is not there. /A reads a source up to its Ctrl-Z and
// ends the target with one (the rule when files are joined), /B copies whole (the rule for one
// file); /V does nothing.
bool CopyCommand(const std::string& rest);

// DEL PATTERN: deletes the normal files that match; a folder stands for all its files.
// Deleting every file of a folder asks first; "N" there is no error.
bool DeleteCommand(const std::string& rest);

// REN PATH NEWNAME: renames the files that match within their folder, NEWNAME's
// wildcards keeping the characters of the old name; never replaces a file.
bool RenameCommand(const std::string& rest);

// The name that a wildcard name (as COPY's target or REN's new name) makes of name:
// "*.BAK" of "A.TXT" is "A.BAK", "?X*.*" of "MAIN.C" is "MXIN.C".
std::string NameFromPattern(const std::string& pattern, const std::string& name);

}  // namespace doscmd
