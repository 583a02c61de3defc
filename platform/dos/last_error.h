// Why the last file service failed, as MS-DOS's extended error told a program: a text
// for the user ("No space left on device"), kept until the next failure.
#pragma once

namespace dos {

// The reason of the last failure a file service reported; "" before any failure.
const char* LastErrorText();

// For the services of platform/dos: the reason is the system's English text for errno
// value code, whatever the locale.
void SetLastError(int code);

// Writes "NAME: cannot open 'PATH': REASON" on standard error (NAME the running
// program's, REASON the system's English text for errno value code), as one line.
void ReportOpenError(const char* path, int code);

// For the services of platform/dos: a reason of their own ("Not a regular file").
void SetLastErrorText(const char* text);

}  // namespace dos
