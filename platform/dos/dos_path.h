// DOS path resolution: from "A:\WORK\MAIN.C", "A:WORK", "..\X" or "/home/me" to a host path.
#pragma once

#include <string>

namespace dos {

struct ResolvedPath {
  int drive = -1;    // 0 = A
  std::string host;  // absolute host path
  // The same place in MS-DOS form below the drive root ("\" or "\WORK\A.C"); a place
  // whose names hold a backslash has no faithful MS-DOS form, and its Linux path stands
  // here instead ("/tmp/x\y"), so that no form of it names another place.
  std::string folder;
};

// Resolves path as MS-DOS would, on the drive table of drives.h. A path that begins
// with "/" is a Linux path and lies on the drive whose folder is its longest prefix.
// Otherwise: an optional "X:", then components separated by "\" or "/", from the drive's
// root when the rest begins with a separator, else from that drive's current folder.
// "." stays, ".." never climbs above the root. Each existing component is matched
// exactly first, then without regard to case; missing components are kept as written.
// Returns 1 and fills *out; 0 for an empty path, an absent drive or a bad drive letter.
int ResolvePath(const char* path, ResolvedPath* out);

// Shorthand: the host path only, or "" when ResolvePath fails.
std::string HostPathOf(const char* path);

// The DOS path of an absolute host path, on the mapped drive whose folder is its longest
// prefix: "/usr/local/bin/talvo" is "Z:\usr\local\bin\talvo" with no DOS_DRIVES. A path
// whose names hold a backslash has no faithful MS-DOS form: it is given as the Linux
// path itself. "" when hostPath is not absolute.
std::string DosPathOf(const char* hostPath);

// 1 when word reads as a DOS path: a letter and a colon first, or a backslash anywhere.
int IsDosPath(const char* word);

}  // namespace dos
