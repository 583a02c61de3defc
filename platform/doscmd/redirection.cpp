#include "platform/doscmd/redirection.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos/ascii_case.h"
#include "platform/dos/code_page.h"
#include "platform/dos/dos_path.h"
#include "platform/doscmd/command_line.h"
#include "platform/doscmd/console_out.h"

namespace doscmd {

namespace {

// The device a name stands for: its last component before any dot is NUL or CON.
std::string DeviceOf(const std::string& name) {
  std::string last = name.substr(dos::FindLastOf(name, "\\/:") + 1);
  last = last.substr(0, last.find('.'));
  for (const char* device : {"NUL", "CON"}) {
    if (dos::SameIgnoringCase(last, device)) return device;
  }
  return "";
}

// ">>" onto a text file that ends with a Ctrl-Z writes over it, as COMMAND.COM does, so
// that what is added is not behind the end of the text.
void DropEndMark(int file) {
  struct stat info;
  char last = 0;
  if (fstat(file, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0) return;
  if (pread(file, &last, 1, info.st_size - 1) == 1 && last == 0x1A) {
    if (ftruncate(file, info.st_size - 1) != 0) return;  // then it is added behind the mark
  }
}

}  // namespace

StreamRedirect::~StreamRedirect() {
  ConsoleFlush();
  for (int which = 0; which < 2; ++which) {
    if (saved_[which] < 0) continue;
    dup2(saved_[which], which);
    close(saved_[which]);
  }
}

void StreamRedirect::Point(int which, int file) {
  ConsoleFlush();
  if (saved_[which] < 0) saved_[which] = fcntl(which, F_DUPFD_CLOEXEC, 10);
  dup2(file, which);
  close(file);
}

int OpenRedirection(const std::string& name, bool output, bool append) {
  std::string device = DeviceOf(name);
  if (device == "NUL") return open("/dev/null", (output ? O_WRONLY : O_RDONLY) | O_CLOEXEC);
  if (device == "CON") return fcntl(output ? 1 : 0, F_DUPFD_CLOEXEC, 10);
  std::string host = dos::HostPathOf(CleanDosName(name).c_str());
  // ">>" reads the last byte too; a file that may only be written is added to all the same.
  int flags = !output  ? O_RDONLY
              : append ? O_RDWR | O_CREAT | O_APPEND
                       : O_WRONLY | O_CREAT | O_TRUNC;
  int file = host.empty() ? -1 : open(host.c_str(), flags | O_CLOEXEC, 0666);
  if (file < 0 && append && errno == EACCES) {
    file = open(host.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  }
  if (file < 0) ConsoleWrite(output ? "File creation error\n" : "File not found\n");
  if (file >= 0 && append) DropEndMark(file);
  return file;
}

int OpenPipeFile() {
  const char* folder = getenv("TMPDIR");
  std::string base = folder != nullptr && folder[0] != '\0' ? folder : "/tmp";
  int file = open(base.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (file >= 0) return file;
  std::string name = base + "/doscmd-pipe.XXXXXX";
  file = mkostemp(name.data(), O_CLOEXEC);
  if (file >= 0) unlink(name.c_str());
  return file;
}

}  // namespace doscmd
