// For tests: how often each folder is opened to be read, counted at the C library (opendir,
// and open with O_DIRECTORY). A program linking the library dos_read_counting is linked with
// both wrapped (-Wl,--wrap).
#pragma once

#include <map>
#include <string>

namespace dos {

// The opens by folder, as each was named; a test clears it before what it counts.
std::map<std::string, int>& FolderReads();

}  // namespace dos
