// The words of a failure for the user: the system's English text for an errno value, and
// the one-line report of a file that cannot be opened.
#pragma once

#include <string>

namespace dos {

// The system's English text for errno value code, whatever the locale ("Error N" for a
// value it does not know).
std::string ErrorText(int code);

// Writes "NAME: cannot open 'PATH': REASON" on standard error (NAME the running
// program's, REASON the system's English text for errno value code), as one line.
void ReportOpenError(const char* path, int code);
// The same with the reason in words.
void ReportOpenError(const char* path, const std::string& reason);

}  // namespace dos
