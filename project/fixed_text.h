// Copying and formatting texts into the fixed-size byte fields of the programs' records.
#pragma once

namespace project {

// Copies text into field, which holds size bytes: at most size - 1 bytes of whole
// characters of the code page (a double-byte character is never cut in half), then zero
// bytes up to the end of the field, so no old text shows behind the new one.
// Returns 1 when the whole text fitted, 0 when it was cut.
int CopyText(char* field, int size, const char* text);

// Formats like snprintf into field, which holds size bytes, and always ends it with a
// NUL; a cut text keeps whole characters, as CopyText's. Returns 1 when the whole text
// fitted, 0 when it was cut.
int FormatText(char* field, int size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

}  // namespace project
