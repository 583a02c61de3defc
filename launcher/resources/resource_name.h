// Resource names are looked up as Windows looks them up: without regard to case.
#pragma once

namespace launcher {

// 1 when the two names are equal but for the case of ASCII letters, else 0.
int SameResourceName(const char* a, const char* b);

}  // namespace launcher
