// Why the last file service failed, as MS-DOS's extended error told a program: a text
// for the user ("No space left on device"), kept until the next failure. Only TextFile
// sets it, because TALVO shows it after a save fails; every other service below the
// programs tells its reason through its own std::string* err.
#pragma once

#include <string>

namespace dos {

// The reason of the last failure a file service reported; "" before any failure.
const char* LastErrorText();

// For TextFile: keeps text as the reason of the last failure.
void SetLastErrorText(const char* text);

// The system's English text for errno value code, whatever the locale ("Error N" for a
// value it does not know).
std::string ErrorText(int code);

// Writes "NAME: cannot open 'PATH': REASON" on standard error (NAME the running
// program's, REASON the system's English text for errno value code), as one line.
void ReportOpenError(const char* path, int code);
// The same with the reason in words.
void ReportOpenError(const char* path, const std::string& reason);

}  // namespace dos
