/*
 * Moves the bytes between two descriptors in blocks of up to 64 KB and reports the step that
 * failed as a CopyResult. CopyHostFile checks the source and target first, then opens, copies,
 * sets the mode, closes and renames in that order. A failure after the temporary file exists ends
 * in its removal.
 */
#include "platform/doscmd/file_copy.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos/safe_save.h"

namespace doscmd {

namespace {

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

// Copies every byte of source into target: Copied, ReadError or WriteError.
CopyResult CopyBytes(int source, int target) {
  char buffer[65536];
  for (;;) {
    ssize_t n = read(source, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return CopyResult::ReadError;
    if (n == 0) return CopyResult::Copied;
    if (!WriteAll(target, buffer, static_cast<size_t>(n))) return CopyResult::WriteError;
  }
}

}  // namespace

CopyResult CopyHostFile(const std::string& from, const std::string& to) {
  // A copy past the file size limit fails as on a full disk; doscmd goes on.
  dos::FileSizeSignalIgnored ignoring;
  struct stat source, target;
  if (stat(from.c_str(), &source) != 0) return CopyResult::ReadError;
  // Device and inode together identify a file, so a link to the source counts as the source.
  if (stat(to.c_str(), &target) == 0 && source.st_dev == target.st_dev &&
      source.st_ino == target.st_ino) {
    return CopyResult::OntoItself;
  }
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return CopyResult::ReadError;
  std::string temporary = to + ".XXXXXX";
  // mkostemp fills in the X's in place, so temporary then holds the real name for rename and
  // unlink.
  int out = mkostemp(temporary.data(), O_CLOEXEC);
  if (out < 0) {
    close(in);
    return CopyResult::CreateError;
  }
  CopyResult result = CopyBytes(in, out);
  close(in);
  fchmod(out, source.st_mode & 07777);
  // close can report a late write error; an earlier error is kept.
  if (close(out) != 0 && result == CopyResult::Copied) result = CopyResult::WriteError;
  if (result == CopyResult::Copied && rename(temporary.c_str(), to.c_str()) != 0) {
    result = CopyResult::CreateError;
  }
  if (result != CopyResult::Copied) unlink(temporary.c_str());
  return result;
}

}  // namespace doscmd
