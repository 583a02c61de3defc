// An LZH archive checked whole: every header and every member's data and CRC through
// liblhasa, and the members one after the other from the first byte up to the end
// mark. Only a whole archive is listed, extracted or added to. Members are read as a
// stream, never held in memory.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/lzh/archive_source.h"
#include "platform/lzh/lzh_header.h"

typedef struct _LHAFileHeader LHAFileHeader;

namespace lzh {

enum class MemberKind { File, Folder, Link };

struct Member {
  std::string name;  // as stored, folders separated by '/'
  MemberKind kind = MemberKind::File;
  bool folder = false;  // kind == Folder
  // Rare, so kept apart: a Link's target as stored, and what follows a NUL in a level-0
  // or level-1 name field.
  struct Extra {
    std::string linkTarget, comment;
  };
  std::unique_ptr<Extra> extra;
  const std::string& linkTarget() const { return extra ? extra->linkTarget : Empty(); }
  const std::string& comment() const { return extra ? extra->comment : Empty(); }
  static const std::string& Empty();
  MemberSpan span;         // its header and data in the archive, and what the header says
  uint64_t size = 0;       // the bytes extracting gives (a MacBinary wrapper taken off)
  uint16_t crc = 0;        // their CRC-16
  bool macBinary = false;  // MacLHA's: the header's CRC covers the wrapped bytes
  bool ownHeader = false;  // a level-0 folder entry read here, not by liblhasa
  // Its names are code page text (an MS-DOS LHA's: OS id 'M', or a level-0 or level-1
  // header naming no system and with no Unix extension), converted to reach the host;
  // otherwise (LHa for UNIX's 'U' and every other system) their bytes are kept.
  bool codePageNames = false;
};

// What receives the members' bytes as they are decoded, in archive order.
class MemberSink {
 public:
  virtual ~MemberSink() = default;
  // Member i comes next; false when its bytes are not wanted. Every member comes by,
  // folders and links included, but only a file's bytes follow (then End).
  virtual bool Begin(size_t i) = 0;
  // The next piece of its bytes; false to take no more of them.
  virtual bool Write(const char* data, size_t size) = 0;
  // Its end: "" when every byte came and the CRC is right, else the reason.
  virtual void End(const std::string& why) = 0;
};

class Archive {
 public:
  // Opens the file at hostPath and checks it: true when it is a whole LZH archive with at
  // least one member. Returns false and sets *err ("truncated", "not an LZH archive",
  // "MAIN.C: CRC error") otherwise, with no members.
  bool Load(const std::string& hostPath, std::string* err);

  // The same for an archive image in memory.
  bool Check(std::string image, std::string* err);

  // Opens the file at hostPath and reads every header, as Load does, but decodes no
  // member's data (but MacLHA's, whose size must be known): ReadData then checks each
  // member's CRC as it decodes it, so the archive is read once.
  bool Scan(const std::string& hostPath, std::string* err);

  // Decodes the members (again), from the same file, into sink; a member whose bytes or
  // CRC are not what its header says ends with the reason. Returns false and sets *err
  // when the archive could not be read again.
  bool ReadData(MemberSink* sink, std::string* err) const;

  // A deque: it grows without moving (or doubling) what it holds, many members or few.
  const std::deque<Member>& members() const { return members_; }

 private:
  bool CheckSource(std::string* err);
  // Takes a level-0 folder entry that liblhasa refuses (no '/' after its name) at *at,
  // and moves *at past it. false when there is none.
  bool ReadLevel0Folder(uint64_t* at);
  bool decode_ = true;  // the check decodes every member
  // Drops the members, sets *err to why and returns false.
  bool Refuse(const std::string& why, std::string* err);
  // Checks the member whose header h the reader just gave, at offset *at, and moves
  // *at past it. Returns false and sets *err on failure.
  bool ReadMember(SourceReader& reader, const LHAFileHeader& h, uint64_t* at, std::string* err);
  // The bytes and CRC a MacLHA member gives once unwrapped. Returns false and sets *err
  // on failure.
  bool Unwrapped(Member* m, std::string* err) const;

  std::unique_ptr<ArchiveSource> source_;
  std::deque<Member> members_;
};

// The bytes of the regular file at hostPath into *bytes. Returns false and sets *err on
// failure.
bool ReadWholeFile(const std::string& hostPath, std::string* bytes, std::string* err);

}  // namespace lzh
