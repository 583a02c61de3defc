#include "platform/dos/last_error.h"

#include <string.h>

#include <string>

namespace dos {

namespace {

std::string lastError;

}  // namespace

const char* LastErrorText() {
  return lastError.c_str();
}

void SetLastError(int code) {
  // The English text whatever the locale: the editor's screen shows only ASCII.
  const char* text = strerrordesc_np(code);
  lastError = text ? text : "Error " + std::to_string(code);
}

void SetLastErrorText(const char* text) {
  lastError = text ? text : "";
}

}  // namespace dos
