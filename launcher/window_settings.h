// The main window's position in "VORLAN.INI", section "WINDOW", keys "LEFT" and "TOP".
#pragma once

#include <string>

namespace launcher {

constexpr const char* SettingsFile = "VORLAN.INI";
constexpr int DefaultPosition = 100;  // either edge when missing or out of range

// Reads LEFT into windowLeft and TOP into windowTop (100 when missing). Returns 1 when
// 0 <= windowLeft <= 600 and 0 <= windowTop <= 350, else 0.
short ReadWindowSettings();

// Copies windowRect's left and top into windowLeft and windowTop and writes them as
// LEFT and TOP. Returns false with *err set when the file could not be written (a file
// that cannot be read is left as it is), or a temporary of the write stays.
bool WriteWindowSettings(std::string* err);

}  // namespace launcher
