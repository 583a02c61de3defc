// lharc, the classic LHarc command line over this library:
//   lharc a ARCHIVE FILE...    add the files, replacing members of the same name
//   lharc x ARCHIVE [FILE...]  extract every member, or those named, overwriting
//   lharc l ARCHIVE            list the members
//   lharc t ARCHIVE            test every header and every member's CRC
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace lzh {

// Runs the command line args (the program name left out), telling results on out and
// each failure in one line on err. Returns the exit status: 0 when everything asked was
// done, 1 when something failed (a broken archive, a missing file), 2 for a command line
// it does not take.
int RunLharc(const std::vector<std::string>& args, FILE* out, FILE* err);

}  // namespace lzh
