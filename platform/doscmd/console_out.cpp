#include "platform/doscmd/console_out.h"

#include <stdarg.h>
#include <stdio.h>

#include <string>

namespace doscmd {

void ConsoleWrite(std::string_view text) {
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
