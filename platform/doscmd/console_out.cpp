#include "platform/doscmd/console_out.h"

#include <stdarg.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/dos/code_page.h"

namespace doscmd {

namespace {

// The standard output doscmd was started with, as it was before any redirection.
struct OutputIdentity {
  bool known = false;
  dev_t device = 0;
  ino_t inode = 0;
};

OutputIdentity IdentityOf(int fd) {
  struct stat info;
  OutputIdentity identity;
  if (fstat(fd, &info) != 0) return identity;
  return {true, info.st_dev, info.st_ino};
}

const OutputIdentity startOutput = IdentityOf(STDOUT_FILENO);

// true while standard output is still the one doscmd was started with (the terminal),
// not a file or pipe a command line redirected it to.
bool OnStartOutput() {
  OutputIdentity now = IdentityOf(STDOUT_FILENO);
  return startOutput.known && now.known && now.device == startOutput.device &&
         now.inode == startOutput.inode;
}

}  // namespace

void ConsoleWrite(std::string_view text) {
  // Text is in the code page; the terminal reads the locale's encoding. What a command
  // line redirects into a file or a pipe stays code page bytes, as on MS-DOS.
  std::string shown;
  if (OnStartOutput()) {
    shown = dos::ShownOnHost(text);
    text = shown;
  }
  fwrite(text.data(), 1, text.size(), stdout);
}

void ConsolePrint(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  int size = vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (size > 0) {
    std::string text(static_cast<size_t>(size) + 1, '\0');
    vsnprintf(text.data(), text.size(), format, again);
    text.resize(static_cast<size_t>(size));
    ConsoleWrite(text);
  }
  va_end(again);
}

void ConsoleFlush() {
  fflush(stdout);
}

}  // namespace doscmd
