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
// with "/" is a Linux path (in the locale's encoding, taken as written) and lies on the
// drive whose folder is its longest prefix. Otherwise a DOS path in the code page: an
// optional "X:", then components separated by "\" or "/" (never a trail byte), from the
// drive's root when the rest begins with a separator, else from that drive's current
// folder; each component is converted to the locale's encoding. "." stays, ".." never
// climbs above the root. Each existing component is matched exactly first, then without
// regard to case; missing components are kept as written. Returns 1 and fills *out; 0 for
// an empty path, an absent drive, a bad drive letter or a name with no host form.
int ResolvePath(const char* path, ResolvedPath* out);

// Shorthand: the host path only, or "" when ResolvePath fails.
std::string HostPathOf(const char* path);

// The DOS path (in the code page) of an absolute host path, on the mapped drive whose
// folder is its longest prefix: "/usr/local/bin/talvo" is "Z:\usr\local\bin\talvo" with
// no DOS_DRIVES. A path whose names hold a backslash, or a name the code page cannot
// hold, has no faithful MS-DOS form: it is given as the Linux path itself. "" when
// hostPath is not absolute.
std::string DosPathOf(const char* hostPath);

// 1 when word reads as a DOS path: a letter and a colon first, or a backslash anywhere
// (not the trail byte of a double-byte character).
int IsDosPath(const char* word);

}  // namespace dos
