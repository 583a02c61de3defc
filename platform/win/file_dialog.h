// The common file-open dialog.
#pragma once

#include "platform/win/window.h"

namespace win {

constexpr unsigned long OFN_HIDEREADONLY = 0x00000004;
constexpr unsigned long OFN_NOCHANGEDIR = 0x00000008;  // OK leaves the current folder as it was

struct OpenFileName {
  Window* owner;
  // Pairs of a description and a pattern, each ended by '|', the list by a further '|':
  // "Text Files (*.pro)|*.pro||".
  const char* filter;
  const char* defaultExtension;  // appended, after a dot, to a typed name without one
  char* file;                    // in: the initial name; out: the chosen path
  int fileSize;
  char* fileTitle;  // out: the chosen name without its folder
  int fileTitleSize;
  unsigned long flags;
};

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  // Runs the dialog in the current drive's current folder. Returns 1 when the user chose
  // a file with OK (file and fileTitle then hold it, NUL-ended; the file's folder is
  // then the current folder, unless flags hold OFN_NOCHANGEDIR), 0 on Cancel.
  virtual int GetOpenFileName(OpenFileName* request) = 0;
};

}  // namespace win
