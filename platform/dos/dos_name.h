// MS-DOS file names: the 8.3 form and wildcard matching (for file_search.cpp and doscmd).
#pragma once

#include <string>

namespace dos {

// 1 when name fits the 8.3 form of a FAT directory entry: 1 to 8 characters, optionally a
// dot and 1 to 3 more, no further dot, and none of the characters a short name cannot
// hold (blanks, controls and "*+,/:;<=>?[\]|). "." and ".." fit as well.
int Fits83(const std::string& name);

// The 11 characters of the name and extension fields of a FAT directory entry, as MS-DOS
// lays out a name or a pattern: up to 8 characters before the first dot, up to 3 after
// it, a second dot ending the extension and what follows it left out ("*.*.LZH" is
// "???????????"), "*" filling the rest of its field with "?", blanks the rest, letters
// in upper case. "." and ".." keep their dots.
std::string EntryForm(const std::string& name);

// 1 when text holds "*" or "?".
int HasWildcard(const std::string& text);

// 1 when the 8.3 name matches pattern as MS-DOS matches: both are laid out in the fields
// of 8 and 3 characters, "*" fills the rest of its field with "?", "?" stands for any
// character or none, letters match without regard to case.
int MatchesWildcard(const std::string& pattern, const std::string& name);

}  // namespace dos
