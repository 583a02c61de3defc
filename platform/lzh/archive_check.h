// The launcher's check, before Repair deletes anything, that lharc x will bring a backup
// archive back into the current folder: the archive is whole and the plan that lharc x
// follows takes every member.
#pragma once

#include <string>
#include <vector>

namespace lzh {

class ArchiveCheck {
 public:
  virtual ~ArchiveCheck() = default;
  // 1 when the file at path (a DOS path) is a whole LZH archive (every header and every
  // member inside the file, every member's CRC right, at least one member) that lharc x
  // would extract into the current folder whole; else 0, and *why (when not null) says
  // why. When memberNames is not null it is filled with the places below the current
  // folder that the archive's file members are written to ('/' between folders, names
  // as found on disk; folder entries and links left out), in archive order, when the
  // archive would extract; it is emptied otherwise.
  virtual int IsWholeArchive(const char* path, std::vector<std::string>* memberNames,
                             std::string* why) = 0;
};

// The real check (lzh_archive.h).
class LzhArchiveCheck : public ArchiveCheck {
 public:
  int IsWholeArchive(const char* path, std::vector<std::string>* memberNames,
                     std::string* why) override;
};

// One real check for the whole program.
ArchiveCheck& SystemArchiveCheck();

}  // namespace lzh
