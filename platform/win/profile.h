// Private profile files: Windows INI files in the Windows directory,
// $XDG_CONFIG_HOME/vorlan (by default ~/.config/vorlan).
#pragma once

#include <string>

namespace win {

// The Windows directory; it is made on the first write.
std::string WindowsDirectory();

// The value of key in section of file (a name without a folder lives in the Windows
// directory) read as a decimal integer with an optional sign; defaultValue when the
// file, section or key is missing or the file cannot be read; 0 when the value does not begin with
// a number. Section and key names match without regard to case.
int GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* file);

// Sets key of section to text, making the file, the section and the key as needed.
// The file is replaced whole, never written in place. Returns 1, or 0 on failure (the
// old file is then as it was) with *err (when not null) telling why: a file that is
// there but cannot be read is not written over.
int WritePrivateProfileString(const char* section, const char* key, const char* text,
                              const char* file, std::string* err = nullptr);

}  // namespace win
