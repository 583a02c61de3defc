/*
 * Reduces the shared case-blind comparison of names to exactly 1 or 0.
 */
#include "launcher/resources/resource_name.h"

#include "platform/dos/ascii_case.h"

namespace launcher {
int SameResourceName(const char* a, const char* b) {
  return dos::SameIgnoringCase(a, b) ? 1 : 0;
}

}  // namespace launcher
