#include "launcher/resources/resource_name.h"

namespace launcher {
namespace {

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

int SameResourceName(const char* a, const char* b) {
  for (; *a != '\0' && Upper(*a) == Upper(*b); ++a, ++b) {
  }
  return *a == '\0' && *b == '\0' ? 1 : 0;
}

}  // namespace launcher
