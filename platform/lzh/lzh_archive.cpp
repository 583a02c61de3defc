#include "platform/lzh/lzh_archive.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/lzh/parallel_jobs.h"

namespace lzh {
namespace {

struct ReaderDeleter {
  void operator()(struct archive* a) const { archive_read_free(a); }
};
using Reader = std::unique_ptr<struct archive, ReaderDeleter>;

constexpr size_t ParallelFrom = 64 * 1024;  // smaller archives are read in one run

std::string ErrorOf(struct archive* a, const char* otherwise) {
  const char* text = archive_error_string(a);
  return text != nullptr && text[0] != '\0' ? text : otherwise;
}

// Reads the data of the current entry, into *data unless that is nullptr; *size gets its
// length. Returns "" or the reason (a CRC error shows here, at the end of the data).
std::string ReadData(struct archive* a, std::string* data, uint64_t* size) {
  char buffer[65536];
  *size = 0;
  for (;;) {
    la_ssize_t n = archive_read_data(a, buffer, sizeof buffer);
    if (n == 0) return "";
    if (n < 0) return ErrorOf(a, "unreadable data");
    if (data != nullptr) data->append(buffer, static_cast<size_t>(n));
    *size += static_cast<uint64_t>(n);
  }
}

// Reads spans[first .. last) of image, which lie one after the other, into the same
// places of *members; the last run also checks that the archive ends there. The reader
// sees the rest of the image: its decoder reads a little past a member's data. Returns
// "" or the reason.
std::string ReadRun(const std::string& image, const std::vector<MemberSpan>& spans, size_t first,
                    size_t last, bool keepData, std::vector<Member>* members) {
  Reader reader(archive_read_new());
  struct archive* a = reader.get();
  archive_read_support_format_lha(a);
  size_t begin = spans[first].offset;
  if (archive_read_open_memory(a, image.data() + begin, image.size() - begin) != ARCHIVE_OK)
    return ErrorOf(a, "not an LZH archive");
  for (size_t i = first; i < last; ++i) {
    struct archive_entry* entry = nullptr;
    int r = archive_read_next_header(a, &entry);
    if (r == ARCHIVE_EOF) return "truncated";
    if (r < ARCHIVE_WARN) return ErrorOf(a, "bad header");
    Member& member = (*members)[i];
    const char* name = archive_entry_pathname(entry);
    member.name = name != nullptr ? name : "";
    member.folder = archive_entry_filetype(entry) == AE_IFDIR;
    member.span = spans[i];
    uint64_t size = 0;
    std::string why = ReadData(a, keepData ? &member.data : nullptr, &size);
    if (!why.empty()) return member.name + ": " + why;
    if (!member.folder && size != spans[i].fields.originalSize) return member.name + ": wrong size";
  }
  struct archive_entry* entry = nullptr;
  if (last == spans.size() && archive_read_next_header(a, &entry) != ARCHIVE_EOF)
    return "bad end of archive";
  return "";
}

}  // namespace

std::string ReadWholeFile(const std::string& hostPath, std::string* bytes) {
  bytes->clear();
  int fd = open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return S_ISDIR(st.st_mode) ? "is a folder" : "not a regular file";
  }
  bytes->resize(static_cast<size_t>(st.st_size));
  size_t done = 0;
  while (done < bytes->size()) {
    ssize_t n = read(fd, bytes->data() + done, bytes->size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  int readError = errno;
  close(fd);
  if (done != bytes->size())
    return done == 0 && readError ? std::strerror(readError) : "changed while read";
  return "";
}

int Archive::Load(const std::string& hostPath, bool keepData) {
  std::string bytes;
  std::string why = ReadWholeFile(hostPath, &bytes);
  if (!why.empty()) {
    image_.clear();
    members_.clear();
    return Fail(why);
  }
  return Check(std::move(bytes), keepData);
}

int Archive::Check(std::string image, bool keepData) {
  image_ = std::move(image);
  members_.clear();
  reason_.clear();
  if (image_.empty()) return Fail("empty file");
  std::vector<MemberSpan> spans;
  std::string why =
      WalkMembers(reinterpret_cast<const unsigned char*>(image_.data()), image_.size(), &spans);
  if (spans.empty() && (why == "unknown header level" || why == "bad header"))
    return Fail("not an LZH archive");
  if (!why.empty()) return Fail(why);
  return ReadMembers(spans, keepData);
}

int Archive::ReadMembers(const std::vector<MemberSpan>& spans, bool keepData) {
  // Every member can be read on its own: a large archive is read in a few runs of
  // members at once, each with a reader of its own.
  size_t total = 0;
  for (const MemberSpan& span : spans) total += span.length;
  size_t runs = total < ParallelFrom ? 1 : std::min<size_t>(4, spans.size());
  std::vector<size_t> starts{0};
  for (size_t i = 0, done = 0; i < spans.size() && starts.size() < runs; ++i) {
    done += spans[i].length;
    if (done * runs >= total * starts.size() && i + 1 < spans.size()) starts.push_back(i + 1);
  }
  starts.push_back(spans.size());
  members_.assign(spans.size(), Member{});
  std::vector<std::string> reasons(starts.size() - 1);
  // libarchive fills its CRC tables on its first LZH read without a lock, so a second
  // reader started meanwhile may check against a half-filled table: the first run is
  // read alone, the others together once it is done.
  reasons[0] = ReadRun(image_, spans, starts[0], starts[1], keepData, &members_);
  RunInParallel(reasons.size() - 1, [&](size_t run) {
    reasons[run + 1] =
        ReadRun(image_, spans, starts[run + 1], starts[run + 2], keepData, &members_);
  });
  for (const std::string& why : reasons)
    if (!why.empty()) return Fail(why);
  return 1;
}

int Archive::Fail(const std::string& why) {
  reason_ = why;
  members_.clear();
  return 0;
}

}  // namespace lzh
