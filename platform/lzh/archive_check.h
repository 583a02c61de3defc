// The launcher's check that a backup archive is whole before Repair deletes anything.
#pragma once

#include <string>
#include <vector>

namespace lzh {

class ArchiveCheck {
 public:
  virtual ~ArchiveCheck() = default;
  // 1 when the file at path (a DOS path) is a whole LZH archive: every header and every
  // member inside the file, every member's CRC right, at least one member; else 0.
  // When memberNames is not null it is filled with the names of the archive's file
  // members as stored (folders separated by '/', folder entries left out), in archive
  // order, when the archive is whole; it is emptied otherwise.
  virtual int IsWholeArchive(const char* path, std::vector<std::string>* memberNames) = 0;
};

// The real check (lzh_archive.h).
class LzhArchiveCheck : public ArchiveCheck {
 public:
  int IsWholeArchive(const char* path, std::vector<std::string>* memberNames) override;
};

// One real check for the whole program.
ArchiveCheck& SystemArchiveCheck();

}  // namespace lzh
