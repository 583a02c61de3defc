// The launcher's check that a backup archive is whole before Repair deletes anything.
#pragma once

namespace lzh {

class ArchiveCheck {
 public:
  virtual ~ArchiveCheck() = default;
  // 1 when the file at path (a DOS path) is a whole LZH archive: every header and every
  // member inside the file, every member's CRC right, at least one member; else 0.
  virtual int IsWholeArchive(const char* path) = 0;
};

// The real check (lzh_archive.h).
class LibarchiveCheck : public ArchiveCheck {
 public:
  int IsWholeArchive(const char* path) override;
};

// One real check for the whole program.
ArchiveCheck& SystemArchiveCheck();

}  // namespace lzh
