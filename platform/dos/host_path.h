// Helpers on host paths and names shared by the files of platform/dos (not for callers).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dos {

// The lexical normal form of an absolute host path: no ".", no empty components, ".."
// taken off the path (never above "/"), no trailing slash except for "/" itself.
std::string NormalHostPath(const std::string& path);

// The drive whose host folder (roots[0 .. 25], "" for absent) is the longest prefix of
// host, a path in normal form; -1 when none is. *rest gets the remainder, "" or "/X/Y".
int LongestPrefixDrive(const std::string roots[], const std::string& host, std::string* rest);

// The names of a DOS path or folder form in the code page: split at "\" and "/", never at
// the trail byte of a double-byte character ("ソ" is 0x83 0x5C); empty names left out.
std::vector<std::string> DosComponents(std::string_view text);

// The host path of folder ("\" or "\WORK\SUB", in the code page) below root, its names
// converted to the locale's encoding; a folder given as its Linux path (one with no
// faithful MS-DOS form, see FolderFormOf) is that path.
std::string HostPathBelow(const std::string& root, const std::string& folder);

// The form a folder or file takes in the drive table and in ResolvedPath::folder, from a
// remainder of LongestPrefixDrive below root: its MS-DOS form in the code page ("\a\b"),
// or, when a name in it holds a backslash (so that the MS-DOS form would name another
// place) or has no form in the code page, its Linux path (root followed by rest), which
// does name it.
std::string FolderFormOf(const std::string& root, const std::string& rest);

// The MS-DOS form in the code page of a remainder from LongestPrefixDrive: "" is "\",
// "/a/b" is "\a\b". false when a name has no form in the code page.
bool DosFolderOf(const std::string& rest, std::string* out);

// The entry of host folder named name as a FAT disk finds it: the exact name when it
// exists, else the first name in byte order that equals it without regard to case.
// "" when there is none or the folder cannot be read. One lstat when the name exists as
// written; otherwise the folder's names, read once and kept while it does not change
// (FolderLookup), so a new name in a large folder costs no read of it after the first.
std::string FindOnDisk(const std::string& folder, const std::string& name);

}  // namespace dos
