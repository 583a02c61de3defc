#include "platform/lzh/lzh_archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

extern "C" {
#include <lha_decoder.h>
#include <lha_reader.h>
}

#include "platform/lzh/crc16.h"
#include "platform/lzh/stored_name.h"

namespace lzh {
namespace {

constexpr size_t PieceSize = 64 * 1024;
constexpr size_t ShortestHeader = 22;

// A link carries the directory method too, so only the presence of a target tells it from a
// folder.
MemberKind KindOf(const LHAFileHeader& h) {
  if (std::strcmp(h.compress_method, LHA_COMPRESS_TYPE_DIR) != 0) return MemberKind::File;
  return h.symlink_target != nullptr ? MemberKind::Link : MemberKind::Folder;
}

// 1 when the header liblhasa read lies at offset at of the source: the members lie one
// after the other from the first byte (liblhasa itself would skip anything before the
// first header it finds). The part every level shares is compared; liblhasa clears
// the header's own CRC in what it keeps.
int HeaderLiesAt(const ArchiveSource& source, uint64_t at, const LHAFileHeader& h) {
  unsigned char bytes[ShortestHeader];
  return h.raw_data_len >= ShortestHeader &&
         source.ReadAt(at, bytes, ShortestHeader) == ShortestHeader &&
         std::memcmp(bytes, h.raw_data, ShortestHeader) == 0;
}

// Decodes the reader's current member into sink, *size and *crc getting what came.
// Returns false when the sink took no more.
bool Decode(LHAReader* reader, MemberSink* sink, uint64_t* size, uint16_t* crc) {
  std::unique_ptr<char[]> piece(new char[PieceSize]);
  *size = 0;
  *crc = 0;
  for (;;) {
    size_t n = lha_reader_read(reader, piece.get(), PieceSize);
    // True says only that no more bytes came, not that they are right; ReadData therefore compares
    // *size and *crc afterwards.
    if (n == 0) return true;
    *size += n;
    *crc = Crc16(piece.get(), n, *crc);
    if (sink != nullptr && !sink->Write(piece.get(), n)) return false;
  }
}

// Sets *err to why; returns false, for a caller to return.
bool Fail(const std::string& why, std::string* err) {
  *err = why;
  return false;
}

// An MS-DOS stamp as local time, in seconds since 1970; 0 for none.
uint32_t DosStampTime(uint32_t stamp) {
  if (stamp == 0) return 0;
  struct tm t = {};
  t.tm_sec = static_cast<int>(stamp << 1 & 0x3E);
  t.tm_min = static_cast<int>(stamp >> 5 & 0x3F);
  t.tm_hour = static_cast<int>(stamp >> 11 & 0x1F);
  t.tm_mday = static_cast<int>(stamp >> 16 & 0x1F);
  t.tm_mon = static_cast<int>((stamp >> 21 & 0xF)) - 1;
  t.tm_year = 80 + static_cast<int>(stamp >> 25 & 0x7F);
  t.tm_isdst = -1;
  time_t seconds = mktime(&t);
  return seconds < 0 ? 0 : static_cast<uint32_t>(seconds);
}

// Whether h's names are code page text: an MS-DOS LHA's (OS id 'M', or a level-0 or
// level-1 header that names no system and has no Unix extension), as a PC-9801 wrote.
bool NamesInCodePage(const LHAFileHeader& h) {
  if (h.os_type == LHA_OS_TYPE_MSDOS) return true;
  bool unixExtension = LHA_FILE_HAVE_EXTRA(&h, LHA_FILE_UNIX_PERMS) ||
                       LHA_FILE_HAVE_EXTRA(&h, LHA_FILE_UNIX_UID_GID);
  return h.header_level <= 1 && h.os_type == LHA_OS_TYPE_UNKNOWN && !unixExtension;
}

}  // namespace

const std::string& Member::Empty() {
  static const std::string empty;
  return empty;
}

bool ReadWholeFile(const std::string& hostPath, std::string* bytes, std::string* err) {
  bytes->clear();
  ArchiveSource source;
  if (!source.Open(hostPath, err)) return false;
  bytes->resize(static_cast<size_t>(source.size()));
  if (source.ReadAt(0, bytes->data(), bytes->size()) == bytes->size()) return true;
  *err = "changed while read";
  // *bytes keeps its full length here, so the result must be tested before the content is used.
  return false;
}

bool Archive::Load(const std::string& hostPath, std::string* err) {
  source_ = std::make_unique<ArchiveSource>();
  std::string why;
  if (!source_->Open(hostPath, &why)) return Refuse(why, err);
  return CheckSource(err);
}

bool Archive::Scan(const std::string& hostPath, std::string* err) {
  decode_ = false;
  return Load(hostPath, err);
}

bool Archive::Check(std::string image, std::string* err) {
  source_ = std::make_unique<ArchiveSource>();
  source_->Take(std::move(image));
  return CheckSource(err);
}

bool Archive::CheckSource(std::string* err) {
  members_.clear();
  uint64_t size = source_->size();
  if (size == 0) return Refuse("empty file", err);
  auto reader = std::make_unique<SourceReader>(*source_, 0);
  for (uint64_t at = 0;;) {
    if (reader->reader() == nullptr) return Refuse("out of memory", err);
    unsigned char first = 0;
    if (source_->ReadAt(at, &first, 1) == 0) return Refuse("truncated: no end mark", err);
    if (first == 0) return members_.empty() ? Refuse("no members", err) : true;
    LHAFileHeader* h = lha_reader_next_file(reader->reader());
    if (h == nullptr && ReadLevel0Folder(&at)) {
      reader = std::make_unique<SourceReader>(*source_, at);  // liblhasa goes on after it
      continue;
    }
    if (h == nullptr) {
      if (size - at < ShortestHeader) return Refuse("truncated header", err);
      return Refuse(members_.empty() ? "not an LZH archive" : "bad header", err);
    }
    std::string why;
    if (!ReadMember(*reader, *h, &at, &why)) return Refuse(why, err);
  }
}

bool Archive::ReadLevel0Folder(uint64_t* at) {
  // OS-9 LHA names a folder entry of level 0 without the '/' that liblhasa needs to
  // see a folder in it; the header is whole otherwise, and has no data.
  unsigned char raw[257];
  size_t got = source_->ReadAt(*at, raw, sizeof raw);
  if (got < ShortestHeader + 2 || raw[20] != 0 || std::memcmp(raw + 2, "-lhd-", 5) != 0)
    return false;
  size_t length = raw[0] + 2u;
  unsigned sum = 0;
  for (size_t i = 2; i < length && i < got; ++i) sum += raw[i];
  if (length > got || (sum & 0xFF) != raw[1] || 24u + raw[21] > length) return false;
  for (int i = 7; i < 15; ++i)
    if (raw[i] != 0) return false;  // a folder has no bytes
  StoredName stored;
  // A level-0 header names no system: an MS-DOS LHA's, unless LHa for UNIX's extension
  // follows the name and CRC (its first byte 'U').
  size_t extension = 22u + raw[21] + 2u;
  bool codePage = !(extension < length && raw[extension] == 'U');
  if (!ReadStoredName(raw, length, false, codePage, &stored) || stored.name.empty()) return false;
  Member m;
  m.kind = MemberKind::Folder;
  m.folder = true;
  m.name = stored.name;
  m.ownHeader = true;
  m.codePageNames = codePage;
  m.span.offset = static_cast<size_t>(*at);
  m.span.length = length;
  m.span.fields.method = "-lhd-";
  uint32_t stamp = static_cast<uint32_t>(raw[15] | raw[16] << 8 | raw[17] << 16) |
                   static_cast<uint32_t>(raw[18]) << 24;
  m.span.fields.modified = DosStampTime(stamp);
  *at += length;
  members_.push_back(std::move(m));
  return true;
}

bool Archive::ReadMember(SourceReader& reader, const LHAFileHeader& h, uint64_t* at,
                         std::string* err) {
  if (!HeaderLiesAt(*source_, *at, h))
    return Fail(members_.empty() ? "not an LZH archive" : "bad header", err);
  uint64_t dataAt = *at + h.raw_data_len;
  if (h.compressed_length > source_->size() - dataAt) return Fail("truncated", err);
  Member m;
  m.kind = KindOf(h);
  m.folder = m.kind == MemberKind::Folder;
  m.codePageNames = NamesInCodePage(h);
  StoredName stored;
  if (!ReadStoredName(h.raw_data, h.raw_data_len, m.kind == MemberKind::Link, m.codePageNames,
                      &stored))
    return Fail("bad header", err);
  m.name = stored.name;
  if (!stored.target.empty() || !stored.comment.empty())
    m.extra.reset(new Member::Extra{stored.target, stored.comment});
  m.span.offset = static_cast<size_t>(*at);
  m.span.length = static_cast<size_t>(h.raw_data_len + h.compressed_length);
  m.span.fields.method = h.compress_method;
  m.span.fields.packedSize = h.compressed_length;
  m.span.fields.originalSize = h.length;
  m.span.fields.modified = h.timestamp;
  m.span.fields.crc = h.crc;
  m.size = h.length;
  m.crc = h.crc;
  m.macBinary = m.kind == MemberKind::File && h.os_type == LHA_OS_TYPE_MACOS;
  // Amiga LhA stores a folder entry as an empty -lh0- member named with a trailing '/'.
  if (m.kind == MemberKind::File && h.length == 0 && m.span.fields.method == "-lh0-" &&
      !m.name.empty() && m.name.back() == '/') {
    m.kind = MemberKind::Folder;
    m.folder = true;
  }
  if (m.kind == MemberKind::File) {
    std::string method = h.compress_method;
    if (lha_decoder_for_name(method.data()) == nullptr)
      return Fail(m.name + ": unknown method " + method, err);
    if ((decode_ || m.macBinary) && !lha_reader_check(reader.reader(), nullptr, nullptr))
      return Fail(m.name + ": CRC error", err);
    if (m.macBinary && !Unwrapped(&m, err)) return false;
  }
  *at = dataAt + h.compressed_length;
  members_.push_back(std::move(m));
  return true;
}

bool Archive::Unwrapped(Member* m, std::string* err) const {
  // The header's CRC is that of the wrapped bytes, which liblhasa checked; what
  // extracting gives is counted here, so that it can be checked again then.
  SourceReader reader(*source_, m->span.offset);
  // The reader starts at the member's own offset, so the first header it gives is this member's.
  if (reader.reader() == nullptr || lha_reader_next_file(reader.reader()) == nullptr)
    return Fail(m->name + ": bad header", err);
  Decode(reader.reader(), nullptr, &m->size, &m->crc);
  return true;
}

bool Archive::ReadData(MemberSink* sink, std::string* err) const {
  constexpr char Changed[] = "changed since it was checked";
  const char* wrong = decode_ ? Changed : "CRC error";
  if (!source_->Unchanged()) return Fail(Changed, err);
  auto reader = std::make_unique<SourceReader>(*source_, 0);
  for (size_t i = 0; i < members_.size(); ++i) {
    const Member& m = members_[i];
    if (reader->reader() == nullptr) return Fail("out of memory", err);
    if (m.ownHeader) {
      reader = std::make_unique<SourceReader>(*source_, m.span.offset + m.span.length);
      sink->Begin(i);
      continue;
    }
    if (lha_reader_next_file(reader->reader()) == nullptr) return Fail(Changed, err);
    if (!sink->Begin(i) || m.kind != MemberKind::File) continue;
    uint64_t size = 0;
    uint16_t crc = 0;
    if (!Decode(reader->reader(), sink, &size, &crc)) {
      sink->End("not written");
      continue;
    }
    sink->End(size == m.size && crc == m.crc ? "" : wrong);
  }
  return true;
}

bool Archive::Refuse(const std::string& why, std::string* err) {
  members_.clear();
  return Fail(why, err);
}

}  // namespace lzh
