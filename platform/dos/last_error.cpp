#include "platform/dos/last_error.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

namespace dos {

std::string ErrorText(int code) {
  // The English text whatever the locale: the editor's screen shows only ASCII.
  const char* text = strerrordesc_np(code);
  return text ? text : "Error " + std::to_string(code);
}

void ReportOpenError(const char* path, int code) {
  ReportOpenError(path, ErrorText(code));
}

void ReportOpenError(const char* path, const std::string& reason) {
  std::string shown = path;
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < ' ' || c == 0x7F) c = '?';  // one line
  }
  fprintf(stderr, "%s: cannot open '%s': %s\n", program_invocation_short_name, shown.c_str(),
          reason.c_str());
}

}  // namespace dos
