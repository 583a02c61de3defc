#include "platform/doscmd/file_copy.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos/safe_save.h"
#include "platform/dos/temporary_file.h"

namespace doscmd {

namespace {

constexpr char CtrlZ = 0x1A;

// write may take fewer bytes than asked, so the loop goes on from where it stopped; a call
// interrupted by a signal is repeated.
bool WriteAll(int file, const char* bytes, size_t size) {
  while (size > 0) {
    ssize_t n = write(file, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Copies the bytes of source into target, a text source up to its first Ctrl-Z: Copied,
// ReadError or WriteError.
CopyResult CopyBytes(int source, bool text, int target) {
  char buffer[65536];
  for (;;) {
    ssize_t n = read(source, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return CopyResult::ReadError;
    if (n == 0) return CopyResult::Copied;
    size_t size = static_cast<size_t>(n);
    const void* end = text ? memchr(buffer, CtrlZ, size) : nullptr;
    if (end != nullptr) size = static_cast<size_t>(static_cast<const char*>(end) - buffer);
    if (!WriteAll(target, buffer, size)) return CopyResult::WriteError;
    if (end != nullptr) return CopyResult::Copied;
  }
}

// Copies every source, one after the other, into target.
CopyResult CopySources(const std::vector<CopySource>& sources, int target) {
  for (const CopySource& source : sources) {
    int in = open(source.host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0) return CopyResult::ReadError;
    CopyResult result = CopyBytes(in, source.text, target);
    close(in);
    if (result != CopyResult::Copied) return result;
  }
  return CopyResult::Copied;
}

// A failure whose reason COPY's message does not tell, such as a temporary that stays,
// goes to standard error as well.
void ReportReason(const std::string& to, const std::string& why) {
  fprintf(stderr, "doscmd: %s: %s\n", to.substr(to.rfind('/') + 1).c_str(), why.c_str());
}

}  // namespace

CopyResult CopyHostFiles(const std::vector<CopySource>& sources, const std::string& to,
                         bool endWithCtrlZ) {
  // A copy past the file size limit fails as on a full disk; doscmd goes on.
  dos::FileSizeSignalIgnored ignoring;
  struct stat source, target;
  if (sources.empty() || stat(sources[0].host.c_str(), &source) != 0) {
    return CopyResult::ReadError;
  }
  if (sources.size() == 1 && stat(to.c_str(), &target) == 0 && source.st_dev == target.st_dev &&
      source.st_ino == target.st_ino) {
    return CopyResult::OntoItself;
  }
  std::string why;
  // A stale temporary beside the target may be the only whole copy of a file there.
  if (!dos::ClearStaleTemporariesBeside(to, &why)) {
    ReportReason(to, why);
    return CopyResult::CreateError;
  }
  // Written unnamed (or under a temporary name) and put in place only when whole.
  dos::NewFileBeside out;
  if (!out.Create(to, 0600, &why)) return CopyResult::CreateError;
  CopyResult result = CopySources(sources, out.descriptor());
  if (result == CopyResult::Copied && endWithCtrlZ && !WriteAll(out.descriptor(), &CtrlZ, 1)) {
    result = CopyResult::WriteError;
  }
  if (result != CopyResult::Copied) return result;  // the new file goes, the old one stays
  fchmod(out.descriptor(), source.st_mode & 07777);
  if (!out.Place(&why)) {
    ReportReason(to, why);
    return CopyResult::CreateError;
  }
  if (!why.empty()) {
    ReportReason(to, why);
    return CopyResult::CopiedNotCleaned;
  }
  return CopyResult::Copied;
}

}  // namespace doscmd
