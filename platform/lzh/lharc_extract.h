// Writing one extracted member into place.
#pragma once

#include <string>

#include "platform/lzh/lzh_archive.h"

namespace lzh {

// Writes member m to hostPath: a folder is made; a file is written to a temporary file
// beside it, given the member's time and renamed over what was there. Missing folders
// on the way are made. Returns "" or the reason.
std::string WriteMember(const Member& m, const std::string& hostPath);

}  // namespace lzh
